#pragma once

#include "cloud_server/server_manage/dashboard/usage_chart_card.h"
#include "cloud_server/server_manage/dashboard/usage_series.h"

namespace kivo::cloud {

// "网络使用率": upload and download per second, every point in the unit picked at the newest sample.
class NetworkUsageCard : public UsageChartCard {
    Q_OBJECT
public:
    NetworkUsageCard(ServerManageServices services, const QString &serverId, QWidget *parent = nullptr);

    QString unit() const { return m_unit.name; }
    QString uploadText() const;
    QString downloadText() const;
    double axisMax() const;

protected:
    bool sample(const CloudServer &record) override;

private:
    void present();

    UsageSeries m_upload;
    UsageSeries m_download;
    RateUnit m_unit{QStringLiteral("B/s"), 1};
    QLabel *m_uploadLabel;
    QLabel *m_downloadLabel;
};

} // namespace kivo::cloud
