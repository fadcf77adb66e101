#include "cloud_server/server_manage/dashboard/memory_usage_card.h"

#include "cloud_server/server_manage/dashboard/usage_chart.h"
#include "models/cloud/cloud_server.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace kivo::cloud {

double MemoryUsageCard::valueOf(qint64 memoryBytes, qint64 memoryMb) {
    if (memoryMb < 1)
        return 0;
    return std::clamp(double(memoryBytes) / (double(memoryMb) * 1048576.0) * 100.0, 0.0, 100.0);
}

MemoryUsageCard::MemoryUsageCard(ServerManageServices services, const QString &serverId, QWidget *parent)
    : UsageChartCard(std::move(services), serverId, QStringLiteral("内存使用率"), parent), m_value(new QLabel(this)),
      m_detail(new QLabel(this)) {
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_value->setFont(pixelFont(m_value->font(), tokens::type().body, true));
    m_value->setAlignment(Qt::AlignRight);
    m_detail->setFont(pixelFont(m_detail->font(), tokens::type().caption, false));
    m_detail->setProperty("textRole", QStringLiteral("secondary"));
    m_detail->setAlignment(Qt::AlignRight);
    texts->addWidget(m_value);
    texts->addWidget(m_detail);
    headerRow()->addLayout(texts);
    const auto &c = tokens::serverPanel();
    auto *chart = new UsageChart(
        {{fade(c.memoryLine, 0.8, 0.8), fade(c.memoryLine, 0.2, 0.1), {}}},
        [](int, double v) { return QString::number(v, 'f', 1) + QLatin1Char('%'); }, this);
    chart->setYAxis(100, 20, QStringLiteral("%d%%"));
    m_value->setText(QStringLiteral("0.0%"));
    m_value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(usageColor(0))));
    m_detail->setText(QStringLiteral("0 MB / 0 MB"));
    start(chart);
}

bool MemoryUsageCard::sample(const CloudServer &record) {
    if (!record.memoryBytes)
        return false;
    const double value = valueOf(*record.memoryBytes, record.memory);
    m_series.sample(value);
    chart()->setPoints(0, m_series.points());
    m_value->setText(QString::number(value, 'f', 1) + QLatin1Char('%'));
    m_value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(usageColor(value))));
    m_detail->setText(QString::number(double(*record.memoryBytes) / 1048576.0, 'f', 0) + QStringLiteral(" MB / ") +
                      QString::number(record.memory) + QStringLiteral(" MB"));
    return true;
}

QString MemoryUsageCard::valueText() const { return m_value->text(); }

QString MemoryUsageCard::detailText() const { return m_detail->text(); }

QColor MemoryUsageCard::valueColor() const { return usageColor(m_series.last()); }

} // namespace kivo::cloud
