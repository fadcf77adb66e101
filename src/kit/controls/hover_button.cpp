#include "controls/hover_button.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

HoverButton::HoverButton(std::function<void()> onTap, QWidget *content, QWidget *parent)
    : TapArea(std::move(onTap), parent), m_content(content), m_animation(new QVariantAnimation(this)) {
    setFixedHeight(kHeight);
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

void HoverButton::animateTo(qreal target) {
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

void HoverButton::enterEvent(QEnterEvent *event) {
    const bool was = isHovered();
    TapArea::enterEvent(event);
    if (!was)
        animateTo(1.0);
}

void HoverButton::leaveEvent(QEvent *event) {
    const bool was = isHovered();
    TapArea::leaveEvent(event);
    if (was)
        animateTo(0.0);
}

void HoverButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ThemeHelper::primaryColor();
    const qreal radius = tokens::radius().small;
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (m_progress > 0) {
        const ShadowStyle &shadow = tokens::shadow().button;
        StylePainter::drawShadow(painter, box, radius, ThemeHelper::withOpacity(primary, 0.25 * m_progress),
                                 shadow.offsetY, shadow.blur);
    }
    const QColor fill = ThemeHelper::mix(ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.3),
                                         ThemeHelper::withOpacity(primary, 0.15), m_progress);
    const QColor border = ThemeHelper::mix(ThemeHelper::dividerColor(), primary, m_progress);
    StylePainter::fillRoundedRect(painter, box, radius, fill, border);
}

} // namespace kivo
