#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kivo {

// The keyboard rules every modal overlay follows, whoever built it: where the focus goes when it opens,
// Tab kept inside it, and the focus given back where it was once it closes.
namespace modal_focus {

// The widgets inside `root` that Tab reaches, in focus order.
QList<QWidget *> tabChain(QWidget *root);

// What had the focus of `window` as `overlay` opens over it, or null; where the focus goes back to.
QWidget *focusBefore(QWidget *window, QWidget *overlay);

// The first field in `card`, else `preferred` when it takes the focus, else (when `firstControl`) the first
// control Tab reaches; null when none of these.
QWidget *initialFocus(QWidget *card, QWidget *preferred, bool firstControl);

// Tab and Shift+Tab inside `root`, wrapping round at its ends.
void cycle(QWidget *root, bool next);

// Gives the focus back to `previous`; false when it is gone, hidden or disabled.
bool restore(QWidget *previous);

// Puts the focus back inside `top` after it strayed: at its first (`direction` > 0) or last (< 0) control, else
// where it was inside it, else at its first control.
void refocus(QWidget *top, int direction);

} // namespace modal_focus

} // namespace kivo
