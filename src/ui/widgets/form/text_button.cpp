#include "widgets/form/text_button.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kivo {

TextButton::TextButton(const QString &text, Tone tone, QWidget *parent) : QWidget(parent), m_text(text), m_tone(tone) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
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
    f.setWeight(QFont::Medium);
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

QColor TextButton::currentColor() const {
    if (!isEnabled() && !m_disabledTone)
        return ThemeHelper::disabledColor();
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
    if (isEnabled() && (m_hovered || hasFocus()))
        StylePainter::fillRoundedRect(p, rect(), 4, ThemeHelper::withOpacity(color, m_pressed ? 0.16 : 0.08));
    p.setFont(textFont());
    p.setPen(color);
    p.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter, m_text);
}

void TextButton::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TextButton::leaveEvent(QEvent *event) {
    m_hovered = false;
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void TextButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void TextButton::mouseReleaseEvent(QMouseEvent *event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    if (click && isEnabled())
        emit clicked();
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
