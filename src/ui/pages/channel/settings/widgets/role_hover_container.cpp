#include "pages/channel/settings/widgets/role_hover_container.h"

#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

RoleHoverContainer::RoleHoverContainer(QWidget *child, int height, QMargins inset, std::function<void()> onTap,
                                       QWidget *parent)
    : TapArea(
          [this, onTap = std::move(onTap)] {
              if (!m_disabled && onTap)
                  onTap();
          },
          parent),
      m_fade(new QVariantAnimation(this)) {
    setFixedHeight(height);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset);
    if (child) {
        child->setParent(this);
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(child);
    }
}

void RoleHoverContainer::setDisabled(bool disabled) {
    m_disabled = disabled;
    setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    fadeTo(!disabled && isHovered() ? 1.0 : 0.0);
}

QColor RoleHoverContainer::currentBackground() const {
    const qreal strength = m_fade->currentValue().isValid() ? m_fade->currentValue().toReal() : 0.0;
    if (strength <= 0)
        return QColor(Qt::transparent);
    return ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.5 * strength);
}

void RoleHoverContainer::enterEvent(QEnterEvent *event) {
    TapArea::enterEvent(event);
    if (!m_disabled)
        fadeTo(1.0);
}

void RoleHoverContainer::leaveEvent(QEvent *event) {
    TapArea::leaveEvent(event);
    fadeTo(0.0);
}

void RoleHoverContainer::fadeTo(qreal end) {
    const QVariant now = m_fade->currentValue();
    m_fade->stop();
    m_fade->setStartValue(now.isValid() ? now.toReal() : 0.0);
    m_fade->setEndValue(end);
    m_fade->start();
}

void RoleHoverContainer::paintEvent(QPaintEvent *) {
    const QColor background = currentBackground();
    if (background.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace kivo
