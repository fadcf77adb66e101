#include "cloud_server/server_manage/files/file_entries_view.h"

#include "cloud_server/server_manage/files/click_timer.h"
#include "cloud_server/server_manage/files/file_drag_data.h"
#include "cloud_server/server_manage/files/file_drag_preview.h"
#include "cloud_server/server_manage/files/file_list_model.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/type_scale.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

namespace kivo {

using cloud::FileItem;

FileEntriesView::FileEntriesView(FileListModel &model, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model), m_clickTimer(new ClickTimer(this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    verticalScrollBar()->setSingleStep(40);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &FileEntriesView::modelReset);
    m_startDrag = [this](QMimeData *data, const QPixmap &preview) {
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(preview);
        drag->exec(Qt::CopyAction);
    };
    // The layout follows at the first resize, once the subclass exists.
    setAttribute(Qt::WA_TransparentForMouseEvents, isEmptyView());
}

FileEntriesView::~FileEntriesView() { m_clickTimer->stop(); }

void FileEntriesView::setClickTimer(ClickTimer *timer) {
    delete m_clickTimer;
    m_clickTimer = timer;
    m_clickTimer->setParent(this);
}

void FileEntriesView::setSelectedPaths(const QSet<QString> &paths) {
    if (paths == m_selected)
        return;
    m_selected = paths;
    viewport()->update();
}

bool FileEntriesView::isEmptyView() const { return m_model.rowCount() == 0; }

void FileEntriesView::modelReset() {
    m_hovered.clear();
    if (m_model.rowOf(m_current) < 0)
        m_current.clear();
    if (m_model.rowOf(m_anchor) < 0)
        m_anchor.clear();
    m_rowTexts.clear();
    // The empty view lets clicks through to the page behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents, isEmptyView());
    relayout();
}

void FileEntriesView::relayout() {
    const int range = qMax(0, contentHeight() - viewport()->height());
    verticalScrollBar()->setRange(0, range);
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
    emit entriesMoved();
}

int FileEntriesView::scrollOffset() const { return verticalScrollBar()->value(); }

void FileEntriesView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void FileEntriesView::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        m_rowTexts.clear();
    QAbstractScrollArea::changeEvent(event);
}

void FileEntriesView::scrollContentsBy(int, int) {
    viewport()->update();
    emit entriesMoved();
}

void FileEntriesView::scrollToRow(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    verticalScrollBar()->setValue(contentRect(row).top());
}

int FileEntriesView::rowAt(const QPoint &viewportPoint) const {
    if (isEmptyView())
        return -1;
    const QPoint content = viewportPoint + QPoint(0, scrollOffset());
    const auto [first, last] = rowsIn(QRect(content, QSize(1, 1)));
    for (int row = qMax(0, first); row <= qMin(last, m_model.rowCount() - 1); ++row)
        if (contentRect(row).contains(content))
            return row;
    return -1;
}

QRect FileEntriesView::entryRect(const QString &path, const QWidget *in) const {
    const int row = m_model.rowOf(path);
    if (row < 0)
        return {};
    const QRect r = contentRect(row).translated(0, -scrollOffset());
    if (!r.intersects(viewport()->rect()))
        return {};
    return QRect(viewport()->mapTo(in, r.topLeft()), r.size());
}

QList<std::pair<QString, QRect>> FileEntriesView::visibleEntryRects(const QWidget *in) const {
    QList<std::pair<QString, QRect>> out;
    if (isEmptyView())
        return out;
    const QRect content = viewport()->rect().translated(0, scrollOffset());
    const auto [first, last] = rowsIn(content);
    for (int row = qMax(0, first); row <= qMin(last, m_model.rowCount() - 1); ++row) {
        const QRect r = contentRect(row).translated(0, -scrollOffset());
        if (r.intersects(viewport()->rect()))
            out.append({m_model.at(row).path, QRect(viewport()->mapTo(in, r.topLeft()), r.size())});
    }
    return out;
}

FileEntriesView::Highlight FileEntriesView::highlightOf(int row) const {
    const QString &path = m_model.at(row).path;
    if (!m_dragOver.isEmpty() && path == m_dragOver)
        return Highlight::dragOver;
    if (m_selected.contains(path))
        return Highlight::selected;
    if (path == m_hovered)
        return Highlight::hovered;
    if (hasStripes() && row % 2 == 1)
        return Highlight::stripe;
    return Highlight::none;
}

QColor FileEntriesView::highlightFill(Highlight highlight) const {
    switch (highlight) {
    case Highlight::dragOver:
        return ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.3);
    case Highlight::selected:
        return ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.2);
    case Highlight::hovered:
        return ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.1);
    case Highlight::stripe:
        return ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.05);
    case Highlight::none:
        break;
    }
    return Qt::transparent;
}

void FileEntriesView::paintHighlight(QPainter &painter, const QRectF &rect, Highlight highlight, qreal radius) const {
    if (highlight == Highlight::none)
        return;
    painter.setPen(highlight == Highlight::dragOver ? QPen(ThemeHelper::primaryColor(), 1.5) : Qt::NoPen);
    painter.setBrush(highlightFill(highlight));
    const QRectF box = highlight == Highlight::dragOver ? rect.adjusted(0.75, 0.75, -0.75, -0.75) : rect;
    painter.drawRoundedRect(box, radius, radius);
}

void FileEntriesView::paintAbove(QPainter &, int) {}

void FileEntriesView::showRow(int row) {
    const QRect r = contentRect(row);
    QScrollBar *bar = verticalScrollBar();
    if (r.top() < bar->value())
        bar->setValue(r.top());
    else if (r.bottom() > bar->value() + viewport()->height())
        bar->setValue(r.bottom() - viewport()->height() + 1);
}

QSet<QString> FileEntriesView::rangeTo(int row) const {
    int from = m_model.rowOf(m_anchor);
    if (from < 0)
        from = row;
    QSet<QString> out;
    for (int i = qMin(from, row); i <= qMax(from, row); ++i)
        out.insert(m_model.at(i).path);
    return out;
}

void FileEntriesView::moveTo(int row, Qt::KeyboardModifiers modifiers) {
    row = qBound(0, row, m_model.rowCount() - 1);
    m_current = m_model.at(row).path;
    showRow(row);
    viewport()->update();
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        emit selectionRequested(rangeTo(row));
        return;
    }
    if (modifiers.testFlag(Qt::ControlModifier))
        return;
    m_anchor = m_current;
    emit selectionRequested({m_current});
}

void FileEntriesView::keyPressEvent(QKeyEvent *event) {
    const int count = m_model.rowCount();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool menuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier);
    int current = m_model.rowOf(m_current);
    if (menuKey) {
        if (current < 0) {
            emit areaMenuRequested(viewport()->mapToGlobal(viewport()->rect().center()));
            return;
        }
        showRow(current);
        const QRect r = contentRect(current).translated(0, -scrollOffset());
        emit fileSecondaryTap(m_model.at(current), viewport()->mapToGlobal(r.center()));
        return;
    }
    // Up a folder, as the desktop's file views go, also from an empty folder.
    if ((key == Qt::Key_Backspace && mods == Qt::NoModifier) || (key == Qt::Key_Up && mods == Qt::AltModifier)) {
        event->accept();
        if (!event->isAutoRepeat())
            emit parentFolderRequested();
        return;
    }
    if (count == 0 || (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) != Qt::NoModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int line = entriesPerLine();
    const int lines = qMax(1, viewport()->height() / qMax(1, contentRect(0).height()));
    int target = -1;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // A list has no columns to move through.
        if (line <= 1) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        target = current + (key == Qt::Key_Left ? -1 : 1);
        break;
    case Qt::Key_Up:
        target = current - line;
        break;
    case Qt::Key_Down:
        target = current + line;
        break;
    case Qt::Key_PageUp:
        target = current - line * lines;
        break;
    case Qt::Key_PageDown:
        target = current + line * lines;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_Space: {
        if (event->isAutoRepeat())
            return;
        if (current < 0) {
            moveTo(0, {});
            return;
        }
        if (mods.testFlag(Qt::ShiftModifier)) {
            emit selectionRequested(rangeTo(current));
            return;
        }
        QSet<QString> paths = m_selected;
        if (!paths.remove(m_current))
            paths.insert(m_current);
        m_anchor = m_current;
        emit selectionRequested(paths);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->isAutoRepeat() || mods != Qt::NoModifier)
            return;
        if (current >= 0)
            emit fileDoubleTap(m_model.at(current));
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The first key lands on the first entry (End on the last); a move past an end stops at the end (Left and Up
    // where they are).
    if (current < 0)
        target = key == Qt::Key_End ? count - 1 : 0;
    else if (target < 0)
        target = key == Qt::Key_PageUp ? 0 : current;
    else if (target >= count)
        target = key == Qt::Key_Right ? current : count - 1;
    moveTo(target, mods);
}

void FileEntriesView::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void FileEntriesView::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void FileEntriesView::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    if (isEmptyView()) {
        const QColor faded = ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.5);
        const int icon = 64;
        const QRect area = viewport()->rect();
        const QRect iconRect(area.center().x() - icon / 2, area.center().y() - icon, icon, icon);
        IconFont::paint(p, iconRect, QStringLiteral("folder_open"), faded);
        p.setPen(faded);
        p.setFont(pixelFont(font(), tokens::type().body, false));
        p.drawText(QRect(area.left(), iconRect.bottom() + 8, area.width(), 2 * icon), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("此文件夹为空"));
        return;
    }
    const int scroll = scrollOffset();
    const QRect content = viewport()->rect().translated(0, scroll);
    const auto [first, last] = rowsIn(content);
    for (int row = qMax(0, first); row <= qMin(last, m_model.rowCount() - 1); ++row) {
        const QRect r = contentRect(row).translated(0, -scroll);
        if (r.intersects(viewport()->rect()))
            paintEntry(p, row, r, highlightOf(row));
    }
    paintAbove(p, scroll);
    // The entry the keys act on, while they do.
    const int current = m_model.rowOf(m_current);
    if (current >= 0 && hasFocus()) {
        p.setPen(QPen(ThemeHelper::primaryColor(), 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(contentRect(current).translated(0, -scroll)).adjusted(1, 1, -1, -1));
    }
}

bool FileEntriesView::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::Leave)
        setHovered({});
    return QAbstractScrollArea::viewportEvent(event);
}

void FileEntriesView::setHovered(const QString &path) {
    if (path == m_hovered)
        return;
    m_hovered = path;
    viewport()->update();
}

void FileEntriesView::setDragOver(const QString &path) {
    if (path == m_dragOver)
        return;
    const bool had = !m_dragOver.isEmpty();
    m_dragOver = path;
    viewport()->update();
    if (!path.isEmpty()) {
        const int row = m_model.rowOf(path);
        emit dragOverFolderChanged(row >= 0 ? m_model.at(row).name : path);
    } else if (had) {
        emit dragOverFolderChanged({});
    }
}

void FileEntriesView::press(QMouseEvent *event) {
    const int row = rowAt(event->position().toPoint());
    if (row < 0) {
        event->ignore(); // the page's own area: its menu and its rubber band
        return;
    }
    if (event->button() == Qt::RightButton) {
        setHovered({});
        emit fileSecondaryTap(m_model.at(row), event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressRow = row;
    m_pressPoint = event->position().toPoint();
    m_dragged = false;
}

void FileEntriesView::mousePressEvent(QMouseEvent *event) { press(event); }

// The second press of a quick pair arrives as a double click; the view keeps its own window instead.
void FileEntriesView::mouseDoubleClickEvent(QMouseEvent *event) { press(event); }

void FileEntriesView::mouseMoveEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        const int row = rowAt(at);
        setHovered(row >= 0 ? m_model.at(row).path : QString());
        return;
    }
    if (m_pressRow < 0 || m_dragged || m_pressRow >= m_model.rowCount())
        return;
    // Only a selected entry starts a drag; an unselected one reacts to clicks alone.
    if (!m_selected.contains(m_model.at(m_pressRow).path))
        return;
    if ((at - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    startDrag();
}

void FileEntriesView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int row = rowAt(event->position().toPoint());
    const bool click = !m_dragged && row >= 0 && row == m_pressRow;
    m_pressRow = -1;
    m_dragged = false;
    if (click)
        tap(row);
    else if (row < 0)
        event->ignore();
}

void FileEntriesView::tap(int row) {
    const FileItem item = m_model.at(row);
    m_current = item.path;
    m_anchor = item.path;
    emit fileTap(item);
    if (m_lastClicked && m_lastClicked->path == item.path && m_clickCount == 1) {
        m_clickCount = 0;
        m_clickTimer->stop();
        m_lastClicked.reset();
        setHovered({});
        emit fileDoubleTap(item);
        return;
    }
    m_clickCount = 1;
    m_lastClicked = item;
    m_clickTimer->start(kDoubleTapMs, [this] {
        m_clickCount = 0;
        m_lastClicked.reset();
    });
}

void FileEntriesView::startDrag() {
    QList<FileItem> dragged;
    for (const FileItem &item : m_model.files())
        if (m_selected.contains(item.path))
            dragged.append(item);
    if (dragged.isEmpty())
        return;
    if (!m_dragFolder)
        m_dragFolder = std::make_unique<QTemporaryDir>();
    const QString folder = m_dragFolder->isValid() ? m_dragFolder->path() : QString();
    std::optional<cloud::FileType> kind;
    if (dragged.size() == 1)
        kind = dragged.first().type;
    const QPixmap preview = FileDragPreview::render(int(dragged.size()), kind, devicePixelRatioF());
    m_startDrag(FileDragData::create(dragged, folder), preview);
}

int FileEntriesView::folderRowAt(const QPoint &viewportPoint) const {
    const int row = rowAt(viewportPoint);
    return row >= 0 && m_model.at(row).isFolder() ? row : -1;
}

void FileEntriesView::dragEnterEvent(QDragEnterEvent *event) {
    dragMoveEvent(event);
    // Taken even off a folder entry: a refused entry would stop the moves that reach the folders.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileEntriesView::dragMoveEvent(QDragMoveEvent *event) {
    const int row = folderRowAt(event->position().toPoint());
    // A selected folder is no target for its own selection.
    if (row < 0 || m_selected.contains(m_model.at(row).path)) {
        setDragOver({});
        event->ignore();
        return;
    }
    setDragOver(m_model.at(row).path);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileEntriesView::dragLeaveEvent(QDragLeaveEvent *) { setDragOver({}); }

void FileEntriesView::dropEvent(QDropEvent *event) {
    const int row = folderRowAt(event->position().toPoint());
    if (row >= 0 && !m_selected.contains(m_model.at(row).path)) {
        const QList<FileItem> items = FileDragData::read(event->mimeData(), m_model.files());
        if (!items.isEmpty()) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            const FileItem folder = m_model.at(row);
            setDragOver({});
            emit filesDroppedOnFolder(items, folder);
            return;
        }
    }
    // Whatever was dropped, the highlight goes.
    const bool had = !m_dragOver.isEmpty();
    m_dragOver.clear();
    viewport()->update();
    if (had || row >= 0)
        emit dragOverFolderChanged({});
}

} // namespace kivo
