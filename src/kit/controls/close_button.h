#pragma once

#include "controls/icon_button.h"

namespace kivo {

// The kit's close button: the "close" glyph, in the look of the place it closes (see IconButton::Look).
class CloseButton : public IconButton {
    Q_OBJECT
public:
    CloseButton(Style style, std::function<void()> onClose, QWidget *parent = nullptr);

    // The kit dialogs' title-row cross, in `color` (absent: the secondary text colour).
    static Style dialog(std::function<QColor()> color = {});
    // The style sheet's tool button around the cross: the headers of panels and overlays.
    static Style panel();
    // A round button on a full-window panel: a translucent card circle that takes the hover colour.
    static Style large();
    // A list row's small cross with a hover disc.
    static Style row();
};

} // namespace kivo
