#include "pages/channel/settings/server_picture_tile.h"
#include "theme/tokens/corner_radii.h"

#include "controls/tap_area.h"
#include "images/image_loader.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace kivo {

ServerPictureTile::ServerPictureTile(ImageLoader *images, QSize size, bool circle, const QString &caption,
                                     std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_images(images), m_circle(circle), m_caption(caption), m_onTap(std::move(onTap)) {
    setFixedSize(size);
    setAccessibleName(caption);
    tapOn(this, [this] {
        if (m_onTap)
            m_onTap();
    });
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(200);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_veil = v.toReal();
        update();
    });
}

void ServerPictureTile::setPicture(const QString &address) {
    if (address == m_address)
        return;
    m_address = address;
    m_image = QImage();
    update();
    if (address.isEmpty() || !m_images) {
        m_shown.clear();
        return;
    }
    m_shown.show(*m_images, QUrl(address), size(), this, [this](const QImage &image) {
        m_image = image;
        update();
    });
}

void ServerPictureTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    const qreal radius = tokens::radius().large;
    if (m_circle)
        shape.addEllipse(QRectF(rect()));
    else
        shape.addRoundedRect(QRectF(rect()), radius, radius);
    p.setClipPath(shape);
    p.fillRect(rect(), ThemeHelper::cardColor());
    if (!m_image.isNull()) {
        const QImage scaled =
            m_image.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
        p.drawImage(QRectF(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), logical),
                    scaled);
    } else {
        IconFont::paint(p, QRectF(QPointF(width() / 2.0 - 16, height() / 2.0 - 16), QSizeF(32, 32)),
                        QStringLiteral("photo_camera"), ThemeHelper::secondaryTextColor());
    }
    if (m_veil > 0) {
        p.setOpacity(m_veil);
        p.fillRect(rect(), ThemeHelper::shadeColor(0.5));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(ThemeHelper::onAccentColor());
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

void ServerPictureTile::enterEvent(QEnterEvent *) { fadeTo(1); }

void ServerPictureTile::leaveEvent(QEvent *) { fadeTo(0); }

void ServerPictureTile::fadeTo(qreal target) {
    m_fade->stop();
    m_fade->setStartValue(m_veil);
    m_fade->setEndValue(target);
    m_fade->start();
}

} // namespace kivo
