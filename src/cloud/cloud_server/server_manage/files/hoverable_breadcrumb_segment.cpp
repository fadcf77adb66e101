#include "cloud_server/server_manage/files/hoverable_breadcrumb_segment.h"

#include "cloud_server/server_manage/files/file_drag_data.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/spacing.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace kivo {

HoverableBreadcrumbSegment::HoverableBreadcrumbSegment(const QString &label, const QString &folder,
                                                       const QString &relativePath, bool isCurrent,
                                                       std::function<void()> onTap, DropHandler onFilesDropped,
                                                       QWidget *parent)
    : TapArea(std::move(onTap), parent), m_label(label), m_folder(folder), m_relativePath(relativePath),
      m_current(isCurrent), m_onFilesDropped(std::move(onFilesDropped)) {
    // Never narrower than its label: the path bar scrolls instead of cutting names.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAcceptDrops(true);
    setToolTip({});
}

QFont HoverableBreadcrumbSegment::labelFont() const {
    return pixelFont(font(), tokens::fileManager().rowTextSize, m_current);
}

QSize HoverableBreadcrumbSegment::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    return {metrics.horizontalAdvance(m_label) + 2 * tokens::spacing().s, metrics.height() + 2 * tokens::spacing().xs};
}

QColor HoverableBreadcrumbSegment::fillColor() const {
    if (m_dragOver)
        return ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.3);
    if (isHovered())
        return ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.1);
    return Qt::transparent;
}

void HoverableBreadcrumbSegment::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = tokens::radius().small;
    p.setPen(m_dragOver ? QPen(ThemeHelper::primaryColor(), 1) : Qt::NoPen);
    p.setBrush(fillColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(ThemeHelper::textColor());
    p.setFont(labelFont());
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

void HoverableBreadcrumbSegment::dragEnterEvent(QDragEnterEvent *event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_dragOver = true;
    update();
}

void HoverableBreadcrumbSegment::dragLeaveEvent(QDragLeaveEvent *) {
    m_dragOver = false;
    update();
}

void HoverableBreadcrumbSegment::dropEvent(QDropEvent *event) {
    m_dragOver = false;
    update();
    const QList<cloud::FileItem> items = FileDragData::read(event->mimeData());
    if (items.isEmpty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (m_onFilesDropped)
        m_onFilesDropped(items, m_relativePath);
}

} // namespace kivo
