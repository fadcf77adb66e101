#include "cloud_server/server_manage/dashboard/cpu_usage_card.h"

#include "cloud_server/server_manage/dashboard/usage_chart.h"
#include "models/cloud/cloud_server.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace kivo::cloud {

namespace {
// The line at 80 %, the area from 20 % to 10 %.
UsageChart::LineStyle chartStyle(const std::array<QColor, 2> &colors) {
    return {fade(colors, 0.8, 0.8), fade(colors, 0.2, 0.1), {}};
}
} // namespace

double CpuUsageCard::valueOf(double cpuAbsolute, qint64 cpu) {
    if (cpu < 1)
        return 0;
    return std::clamp(cpuAbsolute * 100.0 / double(cpu), 0.0, 100.0);
}

CpuUsageCard::CpuUsageCard(ServerManageServices services, const QString &serverId, QWidget *parent)
    : UsageChartCard(std::move(services), serverId, QStringLiteral("CPU使用率"), parent), m_value(new QLabel(this)) {
    m_value->setObjectName(QStringLiteral("usageValue"));
    m_value->setFont(pixelFont(m_value->font(), tokens::type().body, true));
    headerRow()->addWidget(m_value);
    const auto &c = tokens::serverPanel();
    auto *chart = new UsageChart(
        {chartStyle(c.cpuLine)}, [](int, double v) { return QString::number(v, 'f', 2) + QLatin1Char('%'); }, this);
    chart->setYAxis(100, 20, QStringLiteral("%d%%"));
    m_value->setText(QStringLiteral("0.00%"));
    m_value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(usageColor(0))));
    start(chart);
}

bool CpuUsageCard::sample(const CloudServer &record) {
    if (!record.cpuAbsolute)
        return false;
    const double value = valueOf(*record.cpuAbsolute, record.cpu);
    m_series.sample(value);
    chart()->setPoints(0, m_series.points());
    m_value->setText(QString::number(value, 'f', 2) + QLatin1Char('%'));
    m_value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(usageColor(value))));
    return true;
}

QString CpuUsageCard::valueText() const { return m_value->text(); }

QColor CpuUsageCard::valueColor() const { return usageColor(m_series.last()); }

} // namespace kivo::cloud
