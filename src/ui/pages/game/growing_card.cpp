#include "pages/game/growing_card.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

namespace {
constexpr int kGrowMs = 150;
} // namespace

GrowingCard::GrowingCard(qreal growth, int margin, std::function<void()> onTap, QWidget *parent)
    : TapArea(std::move(onTap), parent), m_growth(growth), m_margin(margin), m_animation(new QVariantAnimation(this)) {
    m_animation->setDuration(kGrowMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        update();
    });
}

void GrowingCard::setCardGeometry(const QRect &card) {
    setGeometry(card.adjusted(-m_margin, -m_margin, m_margin, m_margin));
}

QSize GrowingCard::grown(QSizeF box) const { return (box * (1 + m_growth)).toSize().expandedTo(box.toSize()); }

void GrowingCard::enterEvent(QEnterEvent *event) {
    TapArea::enterEvent(event);
    raise(); // the grown card lies over its neighbours' margins
    animateTo(1 + m_growth);
}

void GrowingCard::leaveEvent(QEvent *event) {
    TapArea::leaveEvent(event);
    animateTo(1);
}

void GrowingCard::animateTo(qreal scale) {
    m_animation->stop();
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void GrowingCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
    painter.translate(box.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-box.center());
    // How far the hover has gone, 0..1, deepens the shadow.
    const qreal lift = m_growth > 0 ? qBound<qreal>(0, (m_scale - 1) / m_growth, 1) : 0;
    StylePainter::drawShadow(painter, box, cardRadius(), ThemeHelper::shadeColor(0.12 + 0.18 * lift), 2 + 2 * lift,
                             4 + 3 * lift);
    paintCard(painter, box);
}

} // namespace kivo
