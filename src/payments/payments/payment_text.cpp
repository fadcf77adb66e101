#include "payments/payment_text.h"

#include "style/pixel_font.h"
#include "theme/text_style.h"

#include <QLabel>

namespace kivo::payment_text {

QLabel *label(const QString &text, int size, bool bold, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setFont(pixelFont(l->font(), size, bold));
    return l;
}

void setColor(QWidget *widget, const QColor &color) {
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
}

} // namespace kivo::payment_text
