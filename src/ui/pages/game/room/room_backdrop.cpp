#include "pages/game/room/room_backdrop.h"

#include "images/image_loader.h"
#include "theme/theme_helper.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace kivo {

void RoomBackdrop::show(const QString &address, QWidget *page) {
    if (address == m_address)
        return;
    m_address = address;
    const QUrl url(address);
    if (address.isEmpty() || !(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        return;
    QPointer<QWidget> target(page);
    m_shown.show(m_images, url, ShownPicture::settledSize(page), page, [this, target, address](const QImage &image) {
        if (!target || m_address != address || image.isNull())
            return; // a picture that fails to load is ignored
        m_image = image;
        target->update();
    });
}

void RoomBackdrop::paint(QPainter &painter, const QRect &rect) const {
    painter.fillRect(rect, ThemeHelper::backgroundColor());
    if (!m_image.isNull()) {
        const QSize scaled = m_image.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((rect.width() - scaled.width()) / 2, (rect.height() - scaled.height()) / 2), scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    QLinearGradient wash(0, 0, 0, rect.height());
    wash.setColorAt(0, ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.9));
    wash.setColorAt(1, ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.7));
    painter.fillRect(rect, wash);
}

} // namespace kivo
