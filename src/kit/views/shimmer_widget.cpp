#include "views/shimmer_widget.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

namespace {
constexpr int kSweepMs = 1400;
} // namespace

ShimmerWidget::ShimmerWidget(QWidget *parent) : QWidget(parent), m_sweep(new QVariantAnimation(this)) {
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(kSweepMs);
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toReal();
        update();
    });
}

void ShimmerWidget::paintBlock(QPainter &painter, const QRectF &rect, qreal radius) const {
    StylePainter::drawShimmer(painter, rect, radius, m_phase, ThemeHelper::cardColor(), ThemeHelper::backgroundColor());
}

void ShimmerWidget::setSweepMs(int ms) { m_sweep->setDuration(ms); }

bool ShimmerWidget::isSweeping() const { return m_sweep->state() == QAbstractAnimation::Running; }

void ShimmerWidget::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_sweep->start();
}

void ShimmerWidget::hideEvent(QHideEvent *event) {
    m_sweep->stop();
    QWidget::hideEvent(event);
}

} // namespace kivo
