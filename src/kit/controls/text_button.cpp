#include "controls/text_button.h"

#include "style/focus_ring.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QKeyEvent>
#include <QPainter>

namespace kivo {

TextButton::TextButton(const QString &text, Tone tone, QWidget *parent)
    : TapArea(
          [this] {
              if (isEnabled())
                  emit clicked();
          },
          parent),
      m_text(text), m_tone(tone),
      m_padding(tokens::spacing().m, tokens::spacing().s, tokens::spacing().m, tokens::spacing().s),
      m_fontSize(tokens::type().body) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setText(const QString &text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TextButton::setPadding(const QMargins &padding) {
    m_padding = padding;
    updateGeometry();
}

void TextButton::setFontSize(int pixelSize) {
    m_fontSize = pixelSize;
    updateGeometry();
}

QFont TextButton::textFont() const {
    QFont f = font();
    f.setPixelSize(m_fontSize);
    f.setWeight(tokens::type().medium);
    return f;
}

void TextButton::setTone(Tone tone) {
    m_tone = tone;
    update();
}

void TextButton::setDisabledTone(std::optional<Tone> tone) {
    m_disabledTone = tone;
    update();
}

void TextButton::setOutlined(bool outlined) {
    m_outlined = outlined;
    update();
}

QColor TextButton::currentColor() const {
    if (!isEnabled() && !m_disabledTone)
        return ThemeHelper::disabledColor();
    if (m_outlined && isEnabled() && isHovered())
        return ThemeHelper::primaryColor();
    const Tone tone = isEnabled() ? m_tone : *m_disabledTone;
    return tone == Tone::primary ? ThemeHelper::primaryColor() : ThemeHelper::secondaryTextColor();
}

QSize TextButton::sizeHint() const {
    const QFontMetrics fm(textFont());
    return QSize(fm.horizontalAdvance(m_text), fm.height()).grownBy(m_padding);
}

void TextButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QColor color = currentColor();
    if (isEnabled() && (isHovered() || FocusRing::ringOn(this)))
        StylePainter::fillRoundedRect(p, rect(), tokens::radius().small,
                                      ThemeHelper::withOpacity(color, isPressed() ? 0.16 : 0.08));
    if (m_outlined)
        StylePainter::fillRoundedRect(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radius().small,
                                      Qt::transparent,
                                      isEnabled() && isHovered() ? color : ThemeHelper::dividerColor());
    p.setFont(textFont());
    p.setPen(color);
    p.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter, m_text);
}

void TextButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TextButton::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace kivo
