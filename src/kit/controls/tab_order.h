#pragma once

#include <QList>

class QWidget;

namespace kivo {

// Puts `items` into the tab chain right after `anchor`, in the given order, each followed by the controls inside
// it. A widget made after a load otherwise joins the chain at the window's end, behind everything built before
// it, whatever its place on screen. `anchor` need not take the focus itself.
void followInTabOrder(QWidget *anchor, const QList<QWidget *> &items);

// The controls inside `root` that Tab stops at, in reading order: top to bottom, and what stands side by side in
// a row (or columns beside each other) left to right, judged level by level down the widgets that hold them. A
// control whose focus goes to a child of its own (a spin box) is one stop.
QList<QWidget *> readingOrder(QWidget *root);

// Tab walks each page and each dialog or popup in reading order, whatever order its controls were made in (a list
// that loaded after the buttons below it, fields built after their save button). The pages and overlays shown in
// the window are put in that order as the member presses Tab. Idempotent; call once QApplication exists.
void installReadingTabOrder();

} // namespace kivo
