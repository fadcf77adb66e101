#pragma once

#include "cloud_server/server_manage/server_manage_services.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>

class QHBoxLayout;
class QLabel;

namespace kivo::cloud {

class CloudServer;
class UsageChart;

// The frame of the dashboard's three live charts: a card with a header row and a chart. It samples once per
// "stats" event of its own server (the record's statistics counter), never on other notifications, so console
// output and other servers' events do not push repeated values through the 20-point history.
class UsageChartCard : public QWidget {
    Q_OBJECT
public:
    UsageChartCard(ServerManageServices services, const QString &serverId, const QString &title,
                   QWidget *parent = nullptr);

    UsageChart *chart() const { return m_chart; }
    int sampleCount() const { return m_samples; }

protected:
    // Called from the subclass's constructor once its chart and header exist.
    void start(UsageChart *chart);
    QHBoxLayout *headerRow() const { return m_header; }
    // Takes a sample of the record; false when it has no statistics for this card.
    virtual bool sample(const CloudServer &record) = 0;

private:
    // `newStatistics`: a "stats" event arrived; otherwise only a record not seen before is sampled.
    void takeSample(bool newStatistics);

    ServerManageServices m_services;
    QString m_serverId;
    QHBoxLayout *m_header;
    UsageChart *m_chart = nullptr;
    const CloudServer *m_seenRecord = nullptr; // a reloaded list brings a new record
    int m_samples = 0;
};

// The two colours at their opacities.
std::array<QColor, 2> fade(const std::array<QColor, 2> &colors, qreal first, qreal second);

// A percentage's colour: red from 80, orange from 60, else green.
QColor usageColor(double percent);

} // namespace kivo::cloud
