#include "cloud_server/widgets/hover_scale_image.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace kivo {

HoverScaleImage::HoverScaleImage(const QString &path, QWidget *parent)
    : QWidget(parent), m_path(path), m_picture(path), m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("hoverScaleImage"));
    // Room for the grown picture, which a widget cannot paint outside itself.
    const int side = int(std::ceil(kSide * kHoverScale));
    setFixedSize(side, side);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        update();
    });
}

QSize HoverScaleImage::sizeHint() const { return size(); }

void HoverScaleImage::setAnimationMs(int ms) { m_animation->setDuration(ms); }

void HoverScaleImage::animateTo(qreal scale) {
    m_animation->stop();
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void HoverScaleImage::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    m_hovered = true;
    animateTo(kHoverScale);
}

void HoverScaleImage::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    animateTo(1.0);
}

void HoverScaleImage::paintEvent(QPaintEvent *) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fitted inside the square, centred, at the current scale.
    const QSizeF fitted = QSizeF(m_picture.size()).scaled(QSizeF(kSide, kSide) * m_scale, Qt::KeepAspectRatio);
    const QRectF target(QPointF(width() - fitted.width(), height() - fitted.height()) / 2, fitted);
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
}

} // namespace kivo
