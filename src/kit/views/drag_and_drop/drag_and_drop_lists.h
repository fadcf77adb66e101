#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QMimeData;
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

    // newListIndex counts as the groups are once the dragged group has left its old place.
    using ListReorder = std::function<void(int oldListIndex, int newListIndex)>;

    static const char *const listMimeType;

    explicit DragAndDropLists(QWidget *parent = nullptr);

    // Replaces the groups shown; the old ones are deleted.
    void setLists(const QList<CustomDragAndDropListExpansion *> &lists);
    const QList<CustomDragAndDropListExpansion *> &lists() const { return m_lists; }
    void setOnItemReorder(ItemReorder onItemReorder) { m_onItemReorder = std::move(onItemReorder); }
    void setOnListReorder(ListReorder onListReorder) { m_onListReorder = std::move(onListReorder); }

    // An item dropped at `targetIndex` (counted before the item leaves) of a group.
    void dropItem(CustomDragAndDropListExpansion *fromList, int fromIndex, CustomDragAndDropListExpansion *toList,
                  int targetIndex);
    // A whole group dropped at `targetIndex` (counted before the group leaves).
    void dropList(CustomDragAndDropListExpansion *list, int targetIndex);

    // What a drag of a whole group carries, and the group of this view that a drag carries.
    static QMimeData *listMimeData(const CustomDragAndDropListExpansion *list);
    CustomDragAndDropListExpansion *draggedList(const QMimeData *mime) const;

protected:
    // Below the last group: a group dropped there goes to the end.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QList<CustomDragAndDropListExpansion *> m_lists;
    ItemReorder m_onItemReorder;
    ListReorder m_onListReorder;
};

} // namespace kivo
