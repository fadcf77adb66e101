#pragma once

class QStackedWidget;
class QWidget;

namespace kivo {

// Shows `page` in `stack`. When the focus lies in the page that goes (a pressed "重试"), or on the stack that held
// it meanwhile, it stays in the stack: on the new page's first stop, else on the stack itself. Left to Qt, it would
// move to the window's next stop, perhaps far down a scrolling page, which then scrolls there.
void showKeepingFocus(QStackedWidget *stack, QWidget *page);

} // namespace kivo
