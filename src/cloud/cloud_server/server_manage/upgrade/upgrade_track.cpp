#include "cloud_server/server_manage/upgrade/upgrade_track.h"

#include "theme/theme_helper.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace kivo {

UpgradeTrack::UpgradeTrack(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("upgradeTrack"));
    setFixedSize(kWidth + kKnobSize, kKnobSize);
    setCursor(Qt::SizeHorCursor);
}

void UpgradeTrack::setValues(int current, int upgraded, int max) {
    m_current = current;
    m_upgraded = upgraded;
    m_max = max;
    update();
}

qreal UpgradeTrack::endOf(int value) const {
    if (m_max <= 0)
        return 0;
    return qBound(0.0, qreal(value) / m_max, 1.0) * trackWidth();
}

int UpgradeTrack::valueAt(qreal x) const {
    const qreal w = trackWidth();
    return int(std::lround(qBound<qreal>(0, x, w) / w * m_max));
}

QPointF UpgradeTrack::knobCentre() const { return {kKnobSize / 2.0 + endOf(m_upgraded), height() / 2.0}; }

void UpgradeTrack::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal left = kKnobSize / 2.0;
    const qreal top = (height() - kBarHeight) / 2.0;
    const qreal radius = kBarHeight / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeHelper::dividerColor());
    p.drawRoundedRect(QRectF(left, top, trackWidth(), kBarHeight), radius, radius);
    QColor pale = ThemeHelper::primaryColor();
    pale.setAlphaF(0.5);
    p.setBrush(pale);
    if (endOf(m_current) > 0)
        p.drawRoundedRect(QRectF(left, top, endOf(m_current), kBarHeight), radius, radius);
    p.setBrush(ThemeHelper::primaryColor());
    if (endOf(m_upgraded) > 0)
        p.drawRoundedRect(QRectF(left, top, endOf(m_upgraded), kBarHeight), radius, radius);
    const QPointF centre = knobCentre();
    p.setBrush(ThemeHelper::cardColor());
    p.setPen(QPen(ThemeHelper::dividerColor(), 1));
    p.drawEllipse(centre, kKnobSize / 2.0 - 1, kKnobSize / 2.0 - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? ThemeHelper::primaryColor() : ThemeHelper::disabledColor());
    p.drawEllipse(centre, kDotSize / 2.0, kDotSize / 2.0);
}

void UpgradeTrack::mousePressEvent(QMouseEvent *event) {
    // A tap alone changes nothing; only the drag that follows does.
    m_dragging = event->button() == Qt::LeftButton;
}

void UpgradeTrack::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragging)
        return;
    const int value = valueAt(event->position().x() - kKnobSize / 2.0);
    if (value >= m_current && value <= m_max)
        emit dragged(value);
}

void UpgradeTrack::mouseReleaseEvent(QMouseEvent *) { m_dragging = false; }

} // namespace kivo
