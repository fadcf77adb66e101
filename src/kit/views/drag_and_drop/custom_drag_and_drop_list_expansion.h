#pragma once

#include "views/drag_and_drop/drag_and_drop_item.h"
#include "views/drag_and_drop/one_shot_timer.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <functional>

class QMimeData;
#include <memory>

namespace kivo {

class CustomProgrammaticExpansionTile;
class DragAndDropLists;
class PageStorage;

// One group of a drag-and-drop list: an expandable tile whose items can be dragged within and
// between groups, and which itself can be dragged by its header when canDrag is set. A collapsed
// group opens by itself when an item is held over it for 400 ms.
class CustomDragAndDropListExpansion : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QWidget *title = nullptr;
        QList<DragAndDropItem> children;
        QWidget *contentsWhenEmpty = nullptr;
        bool initiallyExpanded = false;
        QColor backgroundColor;
        QString listKey;
        bool canDrag = true;
        bool canCreateChannel = false;
        std::function<void()> onCreateChannel;
        std::function<void(bool)> onExpansionChanged;
        std::function<void(const QPointF &globalPosition)> onSecondaryTapDown;
        PageStorage *storage = nullptr;
    };

    static constexpr int expansionDelayMs = 400;
    static const char *const itemMimeType;

    explicit CustomDragAndDropListExpansion(Options options, QWidget *parent = nullptr);
    ~CustomDragAndDropListExpansion() override;

    const QList<DragAndDropItem> &children() const { return m_options.children; }
    bool canDrag() const { return m_options.canDrag; }
    QWidget *contentsWhenEmpty() const { return m_options.contentsWhenEmpty; }
    bool isExpanded() const { return m_expanded; }
    void expand();

    CustomProgrammaticExpansionTile *tile() const { return m_tile; }
    // The drop place after the last item.
    QWidget *endTarget() const { return m_endTarget; }
    // The widget that wraps (and drags) the item at this index.
    QWidget *itemWrapper(int index) const;
    int indexOfWrapper(const QWidget *wrapper) const;
    // What a drag of the item in this wrapper carries.
    static QMimeData *itemMimeData(const QWidget *wrapper);

    void setExpansionTimer(std::unique_ptr<OneShotTimer> timer) { m_expansionTimer = std::move(timer); }
    bool isExpansionTimerActive() const { return m_expansionTimer && m_expansionTimer->isActive(); }

    // Set by the lists view that holds the group.
    void setLists(DragAndDropLists *lists) { m_lists = lists; }
    DragAndDropLists *lists() const { return m_lists; }

signals:
    void expandedChanged(bool expanded);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSetExpansion(bool expanded);
    void startListDrag();
    void startExpansionTimer();
    void stopExpansionTimer();

    Options m_options;
    bool m_expanded = false;
    CustomProgrammaticExpansionTile *m_tile = nullptr;
    QWidget *m_endTarget = nullptr;
    QList<QWidget *> m_wrappers;
    std::unique_ptr<OneShotTimer> m_expansionTimer;
    DragAndDropLists *m_lists = nullptr;
    QPoint m_headerPressPosition;
    bool m_headerPressed = false;
    bool m_headerDragged = false;
};

} // namespace kivo
