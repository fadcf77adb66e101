#include "widgets/game/hover_button.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

namespace {

QColor mix(const QColor &from, const QColor &to, qreal t) {
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

HoverButton::HoverButton(std::function<void()> onTap, QWidget *content, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_content(content), m_animation(new QVariantAnimation(this)) {
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    content->setParent(this);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(content);
    m_animation->setDuration(kTransitionMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

void HoverButton::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
}

void HoverButton::enterEvent(QEnterEvent *) { setHovered(true); }

void HoverButton::leaveEvent(QEvent *) {
    setHovered(false);
    m_pressed = false;
}

void HoverButton::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void HoverButton::mouseReleaseEvent(QMouseEvent *event) {
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap && m_onTap)
        m_onTap();
}

void HoverButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ThemeHelper::primaryColor();
    const qreal radius = ThemeHelper::tokens().radius.small;
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (m_progress > 0) {
        const ShadowStyle &shadow = ThemeHelper::tokens().shadow.button;
        StylePainter::drawShadow(painter, box, radius, ThemeHelper::withOpacity(primary, 0.25 * m_progress),
                                 shadow.offsetY, shadow.blur);
    }
    const QColor fill = mix(ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.3),
                            ThemeHelper::withOpacity(primary, 0.15), m_progress);
    const QColor border = mix(ThemeHelper::dividerColor(), primary, m_progress);
    StylePainter::fillRoundedRect(painter, box, radius, fill, border);
}

} // namespace kivo
