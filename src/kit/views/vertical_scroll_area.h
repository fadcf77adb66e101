#pragma once

class QScrollArea;
class QWidget;

namespace kivo {

// The client's usual scroller: no frame, its content as wide as the view, scrolling up and down only.
QScrollArea *verticalScrollArea(QWidget *parent = nullptr);

} // namespace kivo
