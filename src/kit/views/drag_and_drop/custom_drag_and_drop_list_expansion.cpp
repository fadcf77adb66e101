#include "views/drag_and_drop/custom_drag_and_drop_list_expansion.h"

#include "views/drag_and_drop/custom_programmatic_expansion_tile.h"
#include "views/drag_and_drop/drag_and_drop_lists.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

const char *const CustomDragAndDropListExpansion::itemMimeType = "application/x-kivo-drag-and-drop-item";

namespace {

CustomDragAndDropListExpansion *groupOf(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *group = qobject_cast<CustomDragAndDropListExpansion *>(w))
            return group;
    }
    return nullptr;
}

bool isItemDrag(const QDropEvent *event) {
    return event->mimeData() &&
           event->mimeData()->hasFormat(QLatin1String(CustomDragAndDropListExpansion::itemMimeType));
}

// Where a dragged item came from. The drag names its wrapper by address; the address is only
// compared with the wrappers of this lists view, never followed.
std::pair<CustomDragAndDropListExpansion *, int> sourceOf(const QDropEvent *event, const DragAndDropLists *lists) {
    bool ok = false;
    const quintptr address =
        event->mimeData()->data(QLatin1String(CustomDragAndDropListExpansion::itemMimeType)).toULongLong(&ok);
    if (!ok || !lists)
        return {nullptr, -1};
    for (auto *group : lists->lists()) {
        for (int i = 0; i < group->children().size(); ++i) {
            if (quintptr(group->itemWrapper(i)) == address)
                return {group, i};
        }
    }
    return {nullptr, -1};
}

void deliver(QDropEvent *event, QWidget *target, int targetIndex) {
    auto *toGroup = groupOf(target);
    if (!toGroup || !toGroup->lists())
        return;
    auto [fromGroup, fromIndex] = sourceOf(event, toGroup->lists());
    if (!fromGroup)
        return;
    event->acceptProposedAction();
    toGroup->lists()->dropItem(fromGroup, fromIndex, toGroup, targetIndex);
}

// Makes an item draggable and a drop place: an item dropped on its upper half goes before it,
// on its lower half after it.
class ItemWrapper : public QWidget {
public:
    ItemWrapper(const DragAndDropItem &item, QWidget *parent) : QWidget(parent), m_canDrag(item.canDrag) {
        setAcceptDrops(true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (item.child)
            layout->addWidget(item.child);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton)
            m_pressPosition = event->position().toPoint();
        event->ignore();
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (!m_canDrag || !(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance()) {
            event->ignore();
            return;
        }
        auto *drag = new QDrag(this);
        drag->setMimeData(CustomDragAndDropListExpansion::itemMimeData(this));
        drag->setPixmap(grab());
        drag->setHotSpot(m_pressPosition);
        drag->exec(Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent *event) override {
        if (isItemDrag(event))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override {
        auto *group = groupOf(this);
        if (!group || !isItemDrag(event))
            return;
        const int index = group->indexOfWrapper(this);
        deliver(event, this, event->position().y() < height() / 2.0 ? index : index + 1);
    }

private:
    bool m_canDrag;
    QPoint m_pressPosition;
};

// The 10 pixel drop place after a group's last item.
class EndTarget : public QWidget {
public:
    explicit EndTarget(QWidget *parent) : QWidget(parent) {
        setAcceptDrops(true);
        setFixedHeight(10);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override {
        if (isItemDrag(event))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override {
        auto *group = groupOf(this);
        if (group && isItemDrag(event))
            deliver(event, this, int(group->children().size()));
    }
};

} // namespace

CustomDragAndDropListExpansion::CustomDragAndDropListExpansion(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setAcceptDrops(true);

    auto *contents = new QWidget;
    auto *column = new QVBoxLayout(contents);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const DragAndDropItem &item : std::as_const(m_options.children)) {
        auto *wrapper = new ItemWrapper(item, contents);
        m_wrappers.append(wrapper);
        column->addWidget(wrapper);
    }
    if (m_options.children.isEmpty() && m_options.contentsWhenEmpty)
        column->addWidget(m_options.contentsWhenEmpty);
    m_endTarget = new EndTarget(contents);
    column->addWidget(m_endTarget);

    m_expanded = m_options.initiallyExpanded;
    CustomProgrammaticExpansionTile::Options tileOptions;
    tileOptions.listKey = m_options.listKey;
    tileOptions.title = m_options.title;
    tileOptions.backgroundColor = m_options.backgroundColor;
    tileOptions.children = contents;
    tileOptions.initiallyExpanded = m_options.initiallyExpanded;
    tileOptions.canCreateChannel = m_options.canCreateChannel;
    tileOptions.onCreateChannel = m_options.onCreateChannel;
    tileOptions.onChanged = [this](bool expanded) { onSetExpansion(expanded); };
    tileOptions.storage = m_options.storage;
    m_tile = new CustomProgrammaticExpansionTile(std::move(tileOptions), this);
    // The tile may start from its stored state; the notifier follows it at once, the owner
    // hears of it after the first frame.
    m_expanded = m_tile->isExpanded();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tile);
    // Watches the header before the tile does, so a drag never toggles the group.
    m_tile->header()->installEventFilter(this);
}

CustomDragAndDropListExpansion::~CustomDragAndDropListExpansion() = default;

QMimeData *CustomDragAndDropListExpansion::itemMimeData(const QWidget *wrapper) {
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(itemMimeType), QByteArray::number(quintptr(wrapper)));
    return mime;
}

QWidget *CustomDragAndDropListExpansion::itemWrapper(int index) const { return m_wrappers.value(index); }

int CustomDragAndDropListExpansion::indexOfWrapper(const QWidget *wrapper) const {
    return int(m_wrappers.indexOf(const_cast<QWidget *>(wrapper)));
}

void CustomDragAndDropListExpansion::expand() {
    if (m_expanded)
        return;
    m_expanded = true;
    emit expandedChanged(true);
    m_tile->expand();
}

void CustomDragAndDropListExpansion::onSetExpansion(bool expanded) {
    if (expanded != m_expanded) {
        m_expanded = expanded;
        emit expandedChanged(expanded);
    }
    if (expanded)
        stopExpansionTimer();
    if (m_options.onExpansionChanged)
        m_options.onExpansionChanged(expanded);
}

void CustomDragAndDropListExpansion::startExpansionTimer() {
    if (!m_expansionTimer)
        m_expansionTimer = OneShotTimer::create();
    m_expansionTimer->start(expansionDelayMs, [this] { expand(); });
}

void CustomDragAndDropListExpansion::stopExpansionTimer() {
    if (m_expansionTimer && m_expansionTimer->isActive())
        m_expansionTimer->stop();
}

void CustomDragAndDropListExpansion::startListDrag() {
    m_headerDragged = true;
    auto *drag = new QDrag(this);
    drag->setMimeData(DragAndDropLists::listMimeData(this));
    drag->setPixmap(m_tile->header()->grab());
    drag->setHotSpot(m_headerPressPosition);
    drag->exec(Qt::MoveAction);
}

bool CustomDragAndDropListExpansion::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_tile->header())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_headerPressed = true;
            m_headerDragged = false;
            m_headerPressPosition = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_options.canDrag && m_lists && m_headerPressed && !m_headerDragged &&
            (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - m_headerPressPosition).manhattanLength() >=
                QApplication::startDragDistance()) {
            startListDrag();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = m_headerDragged;
        m_headerPressed = false;
        m_headerDragged = false;
        if (dragged)
            return true; // the end of a drag is no click
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// A group is where a dragged group lands: on its upper half before it, on its lower half after it.
// A collapsed group is also a drop target that never takes an item: it only watches an item come
// and go to open itself.
void CustomDragAndDropListExpansion::dragEnterEvent(QDragEnterEvent *event) {
    if (m_lists && m_lists->draggedList(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    if (m_expanded || !isItemDrag(event)) {
        event->ignore();
        return;
    }
    event->accept();
    startExpansionTimer();
}

void CustomDragAndDropListExpansion::dragMoveEvent(QDragMoveEvent *event) {
    if (m_lists && m_lists->draggedList(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CustomDragAndDropListExpansion::dragLeaveEvent(QDragLeaveEvent *) { stopExpansionTimer(); }

void CustomDragAndDropListExpansion::dropEvent(QDropEvent *event) {
    stopExpansionTimer();
    auto *dragged = m_lists ? m_lists->draggedList(event->mimeData()) : nullptr;
    if (!dragged) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const int index = int(m_lists->lists().indexOf(this));
    m_lists->dropList(dragged, event->position().y() < height() / 2.0 ? index : index + 1);
}

void CustomDragAndDropListExpansion::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton && m_options.onSecondaryTapDown) {
        m_options.onSecondaryTapDown(event->globalPosition());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace kivo
