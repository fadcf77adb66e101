#pragma once

#include <QPointer>
#include <QWidget>

namespace kivo {

// One item of a drag-and-drop list: the caller's view and whether it may be dragged.
struct DragAndDropItem {
    QPointer<QWidget> child;
    bool canDrag = true;
};

} // namespace kivo
