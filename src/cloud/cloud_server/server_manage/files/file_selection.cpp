#include "cloud_server/server_manage/files/file_selection.h"

#include "cloud_server/server_manage/files/file_entries_view.h"
#include "cloud_server/server_manage/files/selection_rectangle_painter.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "theme/theme_helper.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kivo {

using cloud::FileItem;

FileSelection::FileSelection(ServerFilesPage &page, QWidget *fileArea)
    : QObject(&page), m_page(page), m_area(fileArea) {
    page.installEventFilter(this);
}

void FileSelection::watchView(FileEntriesView *view) {
    view->viewport()->installEventFilter(this);
    connect(view, &FileEntriesView::entriesMoved, this, [this] {
        if (m_selecting)
            recompute();
    });
}

void FileSelection::tap(const FileItem &item) {
    QSet<QString> paths;
    if (m_clickModifiers.testFlag(Qt::ControlModifier))
        paths = m_page.selectedPaths();
    paths.insert(item.path);
    m_page.setSelectedPaths(paths);
}

void FileSelection::secondaryTap(const FileItem &item) {
    if (!m_page.selectedPaths().contains(item.path))
        m_page.setSelectedPaths({item.path});
}

void FileSelection::selectAll() {
    QSet<QString> paths;
    for (const FileItem &item : m_page.files())
        paths.insert(item.path);
    m_page.setSelectedPaths(paths);
}

QRect FileSelection::fileAreaRect() const { return QRect(m_area->mapTo(&m_page, QPoint(0, 0)), m_area->size()); }

QRectF FileSelection::selectionRect() const {
    const QRectF band = QRectF(QPointF(m_start), QPointF(m_end)).normalized();
    return band.intersected(QRectF(fileAreaRect()));
}

bool FileSelection::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (watched != &m_page) {
        // A view's viewport: the tap that follows reads Control from this very click.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick)
            m_clickModifiers = static_cast<QMouseEvent *>(event)->modifiers();
        // A band started on a view's empty space: the viewport keeps the mouse until the button comes up.
        if (m_selecting && (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = static_cast<QWidget *>(watched)->mapTo(&m_page, mouse->position().toPoint());
            if (type == QEvent::MouseMove) {
                update(at);
                return true;
            }
            if (mouse->button() == Qt::LeftButton)
                end();
        }
        return false;
    }
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && fileAreaRect().contains(at))
            begin(at);
        break;
    }
    case QEvent::MouseMove:
        if (m_selecting)
            update(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        if (m_selecting && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            end();
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_A && key->modifiers().testFlag(Qt::ControlModifier)) {
            selectAll();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void FileSelection::begin(const QPoint &at) {
    m_selecting = true;
    m_start = at;
    m_end = at;
    m_page.setSelectedPaths({});
    m_page.currentView()->setFocus(Qt::MouseFocusReason);
}

void FileSelection::update(const QPoint &at) {
    m_end = at;
    recompute();
}

void FileSelection::end() {
    m_selecting = false;
    m_page.selectionPainter()->hide();
}

void FileSelection::recompute() {
    const QRectF band = selectionRect();
    QSet<QString> paths;
    if (!band.isEmpty()) {
        // Overlap is strict on all four sides: a band that only touches an entry's edge leaves it out.
        for (const auto &[path, rect] : m_page.currentView()->visibleEntryRects(&m_page)) {
            const QRectF entry(rect);
            if (band.right() > entry.left() && band.left() < entry.right() && band.bottom() > entry.top() &&
                band.top() < entry.bottom())
                paths.insert(path);
        }
    }
    m_page.setSelectedPaths(paths);
    SelectionRectanglePainter *painter = m_page.selectionPainter();
    QColor fill = ThemeHelper::primaryColor();
    fill.setAlphaF(0.2);
    const QRect shown = band.toRect();
    painter->setSelection(QRect(painter->mapFrom(&m_page, shown.topLeft()), shown.size()), fill,
                          ThemeHelper::primaryColor());
    painter->show();
    painter->raise();
}

} // namespace kivo
