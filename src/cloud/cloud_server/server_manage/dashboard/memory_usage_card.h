#pragma once

#include "cloud_server/server_manage/dashboard/usage_chart_card.h"
#include "cloud_server/server_manage/dashboard/usage_series.h"

namespace kivo::cloud {

// "内存使用率": the share of the plan's memory in use, 0 to 100 %, with "used MB / limit MB".
class MemoryUsageCard : public UsageChartCard {
    Q_OBJECT
public:
    MemoryUsageCard(ServerManageServices services, const QString &serverId, QWidget *parent = nullptr);

    // The chart's value: 0 when the plan's limit is below 1 (no division by zero).
    static double valueOf(qint64 memoryBytes, qint64 memoryMb);
    QString detailText() const;
    QString valueText() const;
    QColor valueColor() const;
    const UsageSeries &series() const { return m_series; }

protected:
    bool sample(const CloudServer &record) override;

private:
    UsageSeries m_series;
    QLabel *m_value;
    QLabel *m_detail;
};

} // namespace kivo::cloud
