#include "cloud_server/server_manage/dashboard/usage_series.h"

#include <algorithm>

namespace kivo::cloud {

UsageSeries::UsageSeries() {
    for (int i = 0; i < kPoints; ++i)
        m_points.append(QPointF(i, 0));
}

void UsageSeries::sample(double value) {
    if (m_points.isEmpty())
        for (int i = 0; i < kPoints; ++i)
            m_points.append(QPointF(i, 0));
    if (m_points.size() >= kPoints)
        m_points.removeFirst();
    for (int i = 0; i < m_points.size(); ++i)
        m_points[i].setX(i);
    m_points.append(QPointF(kPoints - 1, value));
}

QList<QPointF> UsageSeries::scaled(double divisor) const {
    QList<QPointF> out = m_points;
    for (QPointF &p : out)
        p.setY(p.y() / divisor);
    return out;
}

RateUnit rateUnitFor(double bytes) {
    if (bytes >= 1073741824.0)
        return {QStringLiteral("GB/s"), 1073741824.0};
    if (bytes >= 1048576.0)
        return {QStringLiteral("MB/s"), 1048576.0};
    if (bytes >= 1024.0)
        return {QStringLiteral("KB/s"), 1024.0};
    return {QStringLiteral("B/s"), 1};
}

double networkChartMax(const QList<QPointF> &a, const QList<QPointF> &b) {
    double top = 0;
    for (const auto *list : {&a, &b})
        for (const QPointF &p : *list)
            top = std::max(top, p.y());
    return std::max(10.0, top * 1.2);
}

} // namespace kivo::cloud
