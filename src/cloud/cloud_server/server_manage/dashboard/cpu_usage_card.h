#pragma once

#include "cloud_server/server_manage/dashboard/usage_chart_card.h"
#include "cloud_server/server_manage/dashboard/usage_series.h"

namespace kivo::cloud {

// "CPU使用率": the share of the plan's processor in use, 0 to 100 %.
class CpuUsageCard : public UsageChartCard {
    Q_OBJECT
public:
    CpuUsageCard(ServerManageServices services, const QString &serverId, QWidget *parent = nullptr);

    // The chart's value for a record: 0 when the plan's limit is below 1 (no division by zero).
    static double valueOf(double cpuAbsolute, qint64 cpu);
    QString valueText() const;
    QColor valueColor() const;
    const UsageSeries &series() const { return m_series; }

protected:
    bool sample(const CloudServer &record) override;

private:
    UsageSeries m_series;
    QLabel *m_value;
};

} // namespace kivo::cloud
