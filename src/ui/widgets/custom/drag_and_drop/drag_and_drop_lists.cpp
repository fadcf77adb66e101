#include "widgets/custom/drag_and_drop/drag_and_drop_lists.h"

#include "widgets/custom/drag_and_drop/custom_drag_and_drop_list_expansion.h"

#include <QVBoxLayout>

namespace kivo {

DragAndDropLists::DragAndDropLists(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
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

} // namespace kivo
