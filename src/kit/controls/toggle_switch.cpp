#include "controls/toggle_switch.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

ToggleSwitch::ToggleSwitch(QSize size, QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(size);
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? ThemeHelper::primaryColor() : ThemeHelper::disabledColor());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    p.setBrush(ThemeHelper::onAccentColor());
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace kivo
