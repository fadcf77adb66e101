#include "frame/settings/settings_panel.h"

#include "theme/theme_helper.h"

#include <QMouseEvent>
#include <QPainter>

namespace kivo {

SettingsPanel::SettingsPanel(qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius) {}

QRect SettingsPanel::placement(const QSize &area) {
    const int w = qMin(kMaxWidth, area.width());
    return {(area.width() - w) / 2, kTopInset, w, qMax(0, area.height() - kTopInset - kBottomInset)};
}

void SettingsPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeHelper::backgroundColor());
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

void SettingsPanel::mousePressEvent(QMouseEvent *event) { event->accept(); }

} // namespace kivo
