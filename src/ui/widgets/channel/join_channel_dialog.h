#pragma once

#include "widgets/dialogs/overlay_dialog.h"

namespace kivo {

// The create-or-join dialog. For now its first step's title row with the close button; it closes
// with the result true only once a server was created, which its own area adds.
class JoinChannelDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit JoinChannelDialog(QWidget *context);
};

} // namespace kivo
