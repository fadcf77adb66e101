#include "cloud_server/widgets/loading/skeleton_view.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/cloud_server_look.h"
#include "views/ping_pong_animation.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

namespace {
constexpr qreal kSkeletonFaintBase = 0.2;
constexpr qreal kSkeletonFaintHighlight = 0.05;

QVariantAnimation *skeletonLoop(int ms, QObject *parent) {
    auto *animation = new QVariantAnimation(parent);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    animation->setLoopCount(-1);
    return animation;
}
} // namespace

SkeletonView::SkeletonView(Shimmer look, QWidget *parent)
    : QWidget(parent), m_kind(Kind::shimmer), m_look(look), m_animation(skeletonLoop(kSweepMs, this)) {
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toReal();
        update();
    });
}

SkeletonView::SkeletonView(Pulse pulse, QWidget *parent)
    : QWidget(parent), m_kind(Kind::pulse), m_value(pulse.low),
      m_animation(new PingPongAnimation(pulse.low, pulse.high, pulse.legMs, pulse.curve, this)) {
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toReal();
        update();
    });
}

SkeletonView::SkeletonView(Spin spin, QWidget *parent)
    : QWidget(parent), m_kind(Kind::spin), m_animation(skeletonLoop(spin.turnMs, this)) {
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toReal();
        update();
    });
}

bool SkeletonView::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

qreal SkeletonView::opacity(qreal less) const { return qBound<qreal>(0.0, m_value - less, 1.0); }

QColor SkeletonView::shimmerBase() const {
    const CloudServerLook &look = tokens::cloudServer();
    return m_look == Shimmer::listGreys ? look.listSkeletonBase
                                        : ThemeHelper::withOpacity(look.settingsSkeleton, kSkeletonFaintBase);
}

void SkeletonView::block(QPainter &painter, const QRectF &rect, qreal radius, const QColor &pulseColor) const {
    if (m_kind != Kind::shimmer) {
        StylePainter::fillRoundedRect(painter, rect, radius, pulseColor);
        return;
    }
    const CloudServerLook &look = tokens::cloudServer();
    const QColor light = m_look == Shimmer::listGreys
                             ? look.listSkeletonHighlight
                             : ThemeHelper::withOpacity(look.settingsSkeleton, kSkeletonFaintHighlight);
    StylePainter::drawShimmer(painter, rect, radius, m_value, shimmerBase(), light);
}

void SkeletonView::outline(QPainter &painter, const QRectF &rect, qreal radius, const QColor &pulseColor) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_kind == Kind::shimmer ? shimmerBase() : pulseColor, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

void SkeletonView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_animation->start();
}

void SkeletonView::hideEvent(QHideEvent *event) {
    m_animation->stop();
    QWidget::hideEvent(event);
}

} // namespace kivo
