#include "cloud_server/server_manage/reinstall/vote_icon.h"

#include "controls/tap_area.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace kivo {

namespace {

constexpr qreal kHoverOpacity = 0.7;

} // namespace

VoteIcon::VoteIcon(const QString &filled, const QString &outlined, Colour colour, QWidget *parent)
    : QWidget(parent), m_filled(filled), m_outlined(outlined), m_colour(colour),
      m_animation(new QVariantAnimation(this)) {
    // Room for the grown icon, which a widget cannot paint outside itself.
    const int side = int(std::ceil(kSize * kHoverScale));
    setFixedSize(side, side);
    tapOn(this, [this] { emit pressed(); });
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        update();
    });
}

void VoteIcon::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QColor VoteIcon::shownColour() const {
    if (m_active)
        return m_colour();
    if (m_hovered) {
        QColor faded = m_colour();
        faded.setAlphaF(kHoverOpacity);
        return faded;
    }
    return ThemeHelper::secondaryTextColor();
}

void VoteIcon::animateTo(qreal scale) {
    m_animation->stop();
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void VoteIcon::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    m_hovered = true;
    animateTo(kHoverScale);
}

void VoteIcon::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    animateTo(1.0);
}

void VoteIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = kSize * m_scale;
    const QRectF box(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
    IconFont::paint(painter, box, iconName(), shownColour());
}

} // namespace kivo
