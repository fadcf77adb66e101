#include "views/user_avatar.h"

#include "controls/tap_area.h"

#include "controls/key_press.h"
#include "images/image_loader.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/presence_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace kivo {

UserAvatar::UserAvatar(const QString &headPortrait, int size, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_images(images), m_size(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    setHeadPortrait(headPortrait);
}

void UserAvatar::setHeadPortrait(const QString &address) {
    if (address == m_address && (isShowingPicture() || m_loading))
        return;
    m_address = address;
    m_picture = QPixmap();
    load();
    update();
}

void UserAvatar::setOnline(std::optional<bool> online) {
    m_online = online;
    update();
}

void UserAvatar::setType(const QString &type) {
    m_type = type;
    update();
}

void UserAvatar::setOnTap(std::function<void()> onTap, bool onKeys) {
    m_onTap = std::move(onTap);
    tapOn(this, [this] {
        auto onTap = m_onTap; // it may replace itself
        if (onTap)
            onTap();
    });
    if (!m_onTap || !onKeys) {
        // It takes the click and promises none: no hand, no stop of the tab chain.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }
}

void UserAvatar::load() {
    m_loading = false;
    if (m_address.isEmpty() || !m_images)
        return;
    const QUrl url(m_address);
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(qCeil(m_size * dpr), qCeil(m_size * dpr));
    m_loading = true;
    const QString requested = m_address;
    // Drawn by the loader at the avatar's own size, covering the square: a picture claiming any size costs no more.
    m_images->fetchShown(url, pixels, this, [this, requested, dpr](const QImage &image) {
        if (requested != m_address)
            return; // a later address took over
        m_loading = false;
        if (!image.isNull()) {
            m_picture = QPixmap::fromImage(image);
            m_picture.setDevicePixelRatio(dpr);
        }
        update();
    });
}

void UserAvatar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    if (!m_picture.isNull()) {
        QPainterPath circle;
        circle.addEllipse(box);
        p.save();
        p.setClipPath(circle);
        p.drawPixmap(box, m_picture, QRectF(QPointF(0, 0), m_picture.size()));
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::cardColor());
        p.drawEllipse(box);
        const qreal icon = m_size * 0.6;
        const QRectF iconRect((m_size - icon) / 2, (m_size - icon) / 2, icon, icon);
        IconFont::paint(p, iconRect,
                        m_type == QLatin1String("group") ? QStringLiteral("group") : QStringLiteral("person"),
                        ThemeHelper::iconColor());
    }
    if (m_online) {
        const qreal dot = m_size * 0.25;
        const qreal border = m_size * 0.05;
        const QRectF outer(m_size - dot, m_size - dot, dot, dot);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::cardColor());
        p.drawEllipse(outer);
        p.setBrush(*m_online ? tokens::presence().online : tokens::presence().offline);
        p.drawEllipse(outer.adjusted(border, border, -border, -border));
    }
}

} // namespace kivo
