#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace kivo::payment_text {

// A label in the payment dialog's pixel sizes.
QLabel *label(const QString &text, int size, bool bold, QWidget *parent);
// The application style sheet colours labels; a theme colour of their own goes in through their sheet.
void setColor(QWidget *widget, const QColor &color);

} // namespace kivo::payment_text
