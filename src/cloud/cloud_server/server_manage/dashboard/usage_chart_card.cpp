#include "cloud_server/server_manage/dashboard/usage_chart_card.h"

#include "cloud_server/server_manage/dashboard/usage_chart.h"
#include "models/cloud/cloud_server.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo::cloud {

std::array<QColor, 2> fade(const std::array<QColor, 2> &colors, qreal first, qreal second) {
    return {ThemeHelper::withOpacity(colors[0], first), ThemeHelper::withOpacity(colors[1], second)};
}

QColor usageColor(double percent) {
    const auto &c = tokens::serverPanel();
    if (percent >= 80)
        return c.barFull[0];
    if (percent >= 60)
        return c.barHigh[0];
    return c.barLow[0];
}

UsageChartCard::UsageChartCard(ServerManageServices services, const QString &serverId, const QString &title,
                               QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(serverId), m_header(new QHBoxLayout) {
    setProperty("surface", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    const auto &space = tokens::spacing();
    column->setContentsMargins(space.l, space.l, space.l, space.l);
    column->setSpacing(space.m);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setFont(pixelFont(titleLabel->font(), tokens::type().body, true));
    m_header->addWidget(titleLabel);
    m_header->addStretch();
    column->addLayout(m_header);
}

void UsageChartCard::start(UsageChart *chart) {
    m_chart = chart;
    layout()->addWidget(chart);
    // One sample per "stats" event; a new list samples only a record not seen yet.
    connect(&m_services.servers, &CloudServerStore::statisticsChanged, this, [this](const QString &id) {
        if (id == m_serverId)
            takeSample(true);
    });
    connect(&m_services.servers, &CloudServerStore::listChanged, this, [this] { takeSample(false); });
    takeSample(false);
}

void UsageChartCard::takeSample(bool newStatistics) {
    const auto record = m_services.servers.getServerById(m_serverId);
    if (!record)
        return;
    // The first look takes the statistics the record holds; after that, only a new "stats" event samples.
    if (m_seenRecord == record.get() && !newStatistics)
        return;
    m_seenRecord = record.get();
    if (sample(*record))
        ++m_samples;
}

} // namespace kivo::cloud
