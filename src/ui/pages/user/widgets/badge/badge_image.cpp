#include "pages/user/widgets/badge/badge_image.h"

#include "images/image_loader.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QPainter>
#include <QUrl>

namespace kivo {

BadgeImage::BadgeImage(const QString &link, int size, ImageLoader *images, QWidget *parent,
                       const QString &placeholderIcon)
    : QWidget(parent), m_placeholder(placeholderIcon) {
    setFixedSize(size, size);
    const QUrl url(link);
    // Only web addresses: a badge is named by the server.
    if (!images || link.isEmpty() || !ImageLoader::isAllowedRemote(url))
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(qRound(size * dpr), qRound(size * dpr));
    auto shown = [this](const QImage &image) {
        m_picture = image;
        update();
    };
    // A bitmap comes no larger than the badge; a drawing is drawn at its size.
    if (ImageLoader::isSvgAddress(url))
        images->fetch(url, pixels, this, shown);
    else
        images->fetchWithin(url, pixels, this, shown);
}

void BadgeImage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_picture.isNull()) {
        const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.drawImage(target, m_picture);
        return;
    }
    IconFont::paint(p, QRectF(rect()), m_placeholder, ThemeHelper::disabledColor());
}

} // namespace kivo
