#include "controls/app_text_field.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"

#include <QEvent>
#include <QPainter>

namespace kivo {

namespace {

QString rgba(const QColor &c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}
} // namespace

AppTextField::AppTextField(const QString &hintText, QWidget *parent) : QLineEdit(parent) {
    setPlaceholderText(hintText);
    setTextMargins(tokens::spacing().m, 0, tokens::spacing().m, 0);
    setCursor(Qt::IBeamCursor);
    connect(this, &QLineEdit::textEdited, this, &AppTextField::changed);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &AppTextField::applyTheme);
    applyTheme();
}

void AppTextField::applyTheme() {
    // The frame is painted here; the sheet only clears the application's field look and sets the text.
    const QColor text = ThemeHelper::textColor();
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px; color: %1; }"
                                 "QLineEdit:disabled { color: %2; }")
                      .arg(rgba(text), rgba(ThemeHelper::withOpacity(text, text.alphaF() * 0.5))));
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, ThemeHelper::withOpacity(text, text.alphaF() * 0.5));
    setPalette(p);
    update();
}

void AppTextField::setFieldDisabled(bool disabled) { setEnabled(!disabled); }

void AppTextField::setErrorState(bool error) {
    if (error == m_error)
        return;
    m_error = error;
    update();
}

QColor AppTextField::currentBorderColor() const {
    const QColor divider = ThemeHelper::dividerColor();
    if (!isEnabled())
        return ThemeHelper::withOpacity(divider, divider.alphaF() * 0.5);
    if (m_error)
        return ThemeHelper::errorColor();
    return hasFocus() ? ThemeHelper::primaryColor() : divider;
}

QSize AppTextField::sizeHint() const {
    const QSize base = QLineEdit::sizeHint();
    return QSize(base.width(), fontMetrics().height() + 2 * tokens::spacing().m);
}

void AppTextField::paintEvent(QPaintEvent *event) {
    {
        QPainter p(this);
        const QColor card = ThemeHelper::cardColor();
        const QColor fill = isEnabled() ? card : ThemeHelper::withOpacity(card, card.alphaF() * 0.5);
        StylePainter::fillRoundedRect(p, rect(), tokens::radius().medium, fill, currentBorderColor());
    }
    QLineEdit::paintEvent(event);
}

void AppTextField::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    QLineEdit::changeEvent(event);
}

} // namespace kivo
