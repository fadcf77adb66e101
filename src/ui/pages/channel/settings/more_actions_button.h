#pragma once

#include "controls/icon_button.h"

namespace kivo {

// The three vertical dots at the end of a settings row ("更多操作").
class MoreActionsButton : public IconButton {
    Q_OBJECT
public:
    explicit MoreActionsButton(std::function<void()> onTap, QWidget *parent = nullptr);
};

} // namespace kivo
