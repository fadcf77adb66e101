#include "cloud_server/server_manage/dashboard/network_usage_card.h"

#include "cloud_server/server_manage/dashboard/usage_chart.h"
#include "models/cloud/cloud_server.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/rounded_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QValueAxis>
#include <algorithm>

namespace kivo::cloud {

namespace {

constexpr int kLegendBarWidth = 12;
constexpr int kLegendBarHeight = 3;

QLabel *legendEntry(QHBoxLayout *row, const QColor &color, QWidget *parent) {
    auto *bar = new RoundedBox([color] { return color; }, 0, parent);
    bar->setFixedSize(kLegendBarWidth, kLegendBarHeight);
    row->addWidget(bar, 0, Qt::AlignVCenter);
    auto *label = new QLabel(parent);
    label->setFont(pixelFont(label->font(), tokens::type().caption, false));
    row->addWidget(label);
    return label;
}

} // namespace

NetworkUsageCard::NetworkUsageCard(ServerManageServices services, const QString &serverId, QWidget *parent)
    : UsageChartCard(std::move(services), serverId, QStringLiteral("网络使用率"), parent) {
    const auto &c = tokens::serverPanel();
    auto *legend = new QHBoxLayout;
    legend->setSpacing(tokens::spacing().xs);
    m_uploadLabel = legendEntry(legend, c.upload, this);
    legend->addSpacing(tokens::spacing().m);
    m_downloadLabel = legendEntry(legend, c.download, this);
    headerRow()->addLayout(legend);
    const auto style = [](const QColor &color) {
        const std::array<QColor, 2> ends{color, color};
        return UsageChart::LineStyle{ends, fade(ends, 0.1, 0.1), ThemeHelper::withOpacity(color, 0.8)};
    };
    auto *chart = new UsageChart(
        {style(c.upload), style(c.download)},
        [this](int, double v) { return QString::number(v, 'f', 2) + QLatin1Char(' ') + m_unit.name; }, this);
    present();
    start(chart);
    present();
}

bool NetworkUsageCard::sample(const CloudServer &record) {
    if (!record.txBytes || !record.rxBytes)
        return false;
    const double up = double(*record.txBytes);
    const double down = double(*record.rxBytes);
    m_upload.sample(up);
    m_download.sample(down);
    m_unit = rateUnitFor(std::max(up, down));
    present();
    return true;
}

void NetworkUsageCard::present() {
    const auto text = [this](const QString &label, double bytes) {
        return label + QString::number(bytes / m_unit.divisor, 'f', 2) + QLatin1Char(' ') + m_unit.name;
    };
    m_uploadLabel->setText(text(QStringLiteral("上传: "), m_upload.last()));
    m_downloadLabel->setText(text(QStringLiteral("下载: "), m_download.last()));
    if (!chart())
        return;
    const QList<QPointF> up = m_upload.scaled(m_unit.divisor);
    const QList<QPointF> down = m_download.scaled(m_unit.divisor);
    const double top = networkChartMax(up, down);
    chart()->setYAxis(top, top / 5, QStringLiteral("%.1f ") + m_unit.name);
    chart()->setPoints(0, up);
    chart()->setPoints(1, down);
}

QString NetworkUsageCard::uploadText() const { return m_uploadLabel->text(); }

QString NetworkUsageCard::downloadText() const { return m_downloadLabel->text(); }

double NetworkUsageCard::axisMax() const { return chart() ? chart()->yAxis()->max() : 0; }

} // namespace kivo::cloud
