#pragma once

#include <QtGlobal>

namespace kivo {

// Sizes of the kit's controls in pixels: glyphs, buttons, fields, spinners and boxes.
struct ControlSizes {
    int iconSmall; // a list row's or a small header's glyph
    int icon;      // buttons, fields, toasts and the dialogs' cross
    int iconLarge; // dialog titles, the picture viewer's tools, dropdown arrows

    int closeSmall;   // a list row's close button
    int close;        // the kit dialogs' close button
    int closeLarge;   // the round close button of a full-window panel
    int headerButton; // a header's icon button (the member toggle)
    int stepButton;   // the number input's minus and plus squares

    int fieldHeight; // a one-line input with its own frame
    int dialogButtonHeight;
    int dialogBodyWidth; // the text and fields of a kit dialog
    int toastMaxWidth;
    int tooltipMinHeight;
    int loadMoreWidth; // the button under a list that loads a further page

    int spinnerSmall; // inside a dialog's confirm button
    int spinner;      // inside a button without a height of its own
    int spinnerLarge; // on its own in a list or a card
    qreal spinnerStroke;
};

namespace tokens {
const ControlSizes &sizes(); // of the current theme
} // namespace tokens

} // namespace kivo
