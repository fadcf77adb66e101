#include "pages/channel/settings/settings_switch.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

SettingsSwitch::SettingsSwitch(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 24);
}

void SettingsSwitch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor());
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setBrush(ThemeHelper::onAccentColor());
    const qreal d = height() - 6;
    p.drawEllipse(QRectF(isChecked() ? width() - d - 3 : 3, 3, d, d));
}

} // namespace kivo
