#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace kivo::cloud {

// The 20 points of a live chart: the first sample finds it filled with zeros, each sample drops the oldest
// point, renumbers the rest from 0 and appends at x 19.
class UsageSeries {
public:
    static constexpr int kPoints = 20;

    UsageSeries();
    void sample(double value);
    const QList<QPointF> &points() const { return m_points; }
    // The points with every value divided.
    QList<QPointF> scaled(double divisor) const;
    double last() const { return m_points.isEmpty() ? 0 : m_points.last().y(); }

private:
    QList<QPointF> m_points;
};

// A per-second byte rate's unit, picked from the larger of the newest two values.
struct RateUnit {
    QString name;
    double divisor = 1;
};
RateUnit rateUnitFor(double bytes);
// The network chart's top: the largest point (at least 0) times 1.2, but at least 10.
double networkChartMax(const QList<QPointF> &a, const QList<QPointF> &b);

} // namespace kivo::cloud
