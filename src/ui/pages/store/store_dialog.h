#pragma once

#include <QWidget>

namespace kivo {

class OverlayDialog;

// The frame of the store's record and redeem-code dialogs: a card in the card colour with corner
// radius 16, at most `maxWidth` wide, 24 pixels from the window's edges, on a transparent barrier
// that a click closes. Takes `page` and opens at once.
OverlayDialog *showStoreDialog(QWidget *context, QWidget *page, int maxWidth);

} // namespace kivo
