#include "views/drag_and_drop/drag_and_drop_lists.h"

#include "views/drag_and_drop/custom_drag_and_drop_list_expansion.h"

#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace kivo {

const char *const DragAndDropLists::listMimeType = "application/x-kivo-drag-and-drop-list";

DragAndDropLists::DragAndDropLists(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    setAcceptDrops(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void DragAndDropLists::setLists(const QList<CustomDragAndDropListExpansion *> &lists) {
    for (auto *old : std::as_const(m_lists)) {
        if (!lists.contains(old)) {
            old->hide();
            old->deleteLater();
        }
    }
    m_lists = lists;
    for (int i = 0; i < m_lists.size(); ++i) {
        m_lists[i]->setLists(this);
        m_layout->insertWidget(i, m_lists[i]);
    }
}

void DragAndDropLists::dropItem(CustomDragAndDropListExpansion *fromList, int fromIndex,
                                CustomDragAndDropListExpansion *toList, int targetIndex) {
    const int oldListIndex = m_lists.indexOf(fromList);
    const int newListIndex = m_lists.indexOf(toList);
    if (oldListIndex < 0 || newListIndex < 0 || fromIndex < 0)
        return;
    int newItemIndex = targetIndex;
    if (fromList == toList) {
        if (fromIndex < targetIndex)
            --newItemIndex;
        if (newItemIndex == fromIndex)
            return; // dropped where it was
    }
    if (m_onItemReorder)
        m_onItemReorder(fromIndex, oldListIndex, newItemIndex, newListIndex);
}

void DragAndDropLists::dropList(CustomDragAndDropListExpansion *list, int targetIndex) {
    const int oldListIndex = m_lists.indexOf(list);
    if (oldListIndex < 0 || targetIndex < 0 || targetIndex > m_lists.size())
        return;
    const int newListIndex = oldListIndex < targetIndex ? targetIndex - 1 : targetIndex;
    if (newListIndex == oldListIndex)
        return; // dropped where it was
    if (m_onListReorder)
        m_onListReorder(oldListIndex, newListIndex);
}

QMimeData *DragAndDropLists::listMimeData(const CustomDragAndDropListExpansion *list) {
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(listMimeType), QByteArray::number(quintptr(list)));
    return mime;
}

// The drag names its group by address; the address is only compared with this view's groups,
// never followed.
CustomDragAndDropListExpansion *DragAndDropLists::draggedList(const QMimeData *mime) const {
    if (!mime || !mime->hasFormat(QLatin1String(listMimeType)))
        return nullptr;
    bool ok = false;
    const quintptr address = mime->data(QLatin1String(listMimeType)).toULongLong(&ok);
    if (!ok)
        return nullptr;
    for (auto *list : m_lists) {
        if (quintptr(list) == address)
            return list;
    }
    return nullptr;
}

void DragAndDropLists::dragEnterEvent(QDragEnterEvent *event) {
    if (draggedList(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DragAndDropLists::dragMoveEvent(QDragMoveEvent *event) {
    if (draggedList(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DragAndDropLists::dropEvent(QDropEvent *event) {
    auto *list = draggedList(event->mimeData());
    if (!list) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropList(list, int(m_lists.size()));
}

} // namespace kivo
