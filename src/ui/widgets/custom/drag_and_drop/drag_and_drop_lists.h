#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace kivo {

class CustomDragAndDropListExpansion;

// A column of drag-and-drop groups. Dropping an item reports where it came from and where it
// goes; the owner moves it in its data and rebuilds the groups.
class DragAndDropLists : public QWidget {
    Q_OBJECT
public:
    // newItemIndex counts in the target group as it is once the item has left its old place.
    using ItemReorder = std::function<void(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex)>;

    explicit DragAndDropLists(QWidget *parent = nullptr);

    // Replaces the groups shown; the old ones are deleted.
    void setLists(const QList<CustomDragAndDropListExpansion *> &lists);
    const QList<CustomDragAndDropListExpansion *> &lists() const { return m_lists; }
    void setOnItemReorder(ItemReorder onItemReorder) { m_onItemReorder = std::move(onItemReorder); }

    // An item dropped at `targetIndex` (counted before the item leaves) of a group.
    void dropItem(CustomDragAndDropListExpansion *fromList, int fromIndex, CustomDragAndDropListExpansion *toList,
                  int targetIndex);

private:
    QVBoxLayout *m_layout;
    QList<CustomDragAndDropListExpansion *> m_lists;
    ItemReorder m_onItemReorder;
};

} // namespace kivo
