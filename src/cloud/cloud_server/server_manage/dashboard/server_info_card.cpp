#include "cloud_server/server_manage/dashboard/server_info_card.h"

#include "controls/tap_area.h"

#include "cloud_server/server_manage/components/resource_progress_bar.h"
#include "cloud_server/server_manage/components/server_buttons.h"
#include "cloud_server/server_manage/components/server_state_badge.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "models/cloud/cloud_server.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/pixel_font.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"
#include "utils/date_formatter.h"
#include "utils/file_size_formatter.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kivo::cloud {

namespace {
const QPoint kTipOffset(0, 16);
} // namespace

QString ServerInfoCard::expiryText(const QDateTime &time) {
    if (!time.isValid())
        return QStringLiteral("--");
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::number(d.year()) + QLatin1Char('-') +
           QStringLiteral("%1-%2 %3:%4:%5")
               .arg(d.month(), 2, 10, QLatin1Char('0'))
               .arg(d.day(), 2, 10, QLatin1Char('0'))
               .arg(t.hour(), 2, 10, QLatin1Char('0'))
               .arg(t.minute(), 2, 10, QLatin1Char('0'))
               .arg(t.second(), 2, 10, QLatin1Char('0'));
}

ServerInfoCard::ServerInfoCard(ServerManageServices services, const QString &serverId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(serverId) {
    setFixedHeight(cloud_metrics::kDashboardTopRowHeight);
    setProperty("surface", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground);
    m_stack = new QStackedLayout(this);
    m_unknown = new QLabel(QStringLiteral("服务器数据不可用"), this);
    m_unknown->setAlignment(Qt::AlignCenter);
    m_unknown->setProperty("textRole", QStringLiteral("error"));
    m_stack->addWidget(m_unknown);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    const auto &space = tokens::spacing();
    column->setContentsMargins(space.l, space.l, space.l, space.l);
    column->setSpacing(space.s);
    auto *top = new QHBoxLayout;
    m_badge = new ServerStateBadge(true, content);
    top->addWidget(m_badge);
    top->addStretch();
    m_buttons = new ServerButtons(m_services, serverId, content);
    top->addWidget(m_buttons);
    column->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(space.m);
    grid->setVerticalSpacing(space.s);
    int row = 0;
    const auto addRow = [&](const QString &label, QWidget *value) {
        auto *caption = new QLabel(label, content);
        caption->setProperty("textRole", QStringLiteral("secondary"));
        caption->setObjectName(label);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1, Qt::AlignRight);
        value->setProperty("infoLabel", label);
        ++row;
    };
    const auto text = [&] {
        auto *l = new QLabel(content);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_name = text();
    addRow(QStringLiteral("服务器名称:"), m_name);
    m_address = text();
    QFont underlined = m_address->font();
    underlined.setUnderline(true);
    m_address->setFont(underlined);
    tapOn(m_address, [this] { copyAddress(); });
    new CustomTooltip(QStringLiteral("点击复制"), m_address, false, kTipOffset);
    addRow(QStringLiteral("服务器地址:"), m_address);
    m_expiry = text();
    addRow(QStringLiteral("到期时间:"), m_expiry);
    m_uptime = text();
    addRow(QStringLiteral("运行时间:"), m_uptime);
    m_cpu = new ResourceUsageInfo(content);
    m_cpuTip = new CustomTooltip(QString(), m_cpu, false, kTipOffset);
    addRow(QStringLiteral("CPU占用:"), m_cpu);
    m_memory = new ResourceUsageInfo(content);
    new CustomTooltip(QStringLiteral("运行内存占用过高可能会导致游戏卡顿、服务器无法启动"), m_memory, false,
                      kTipOffset);
    addRow(QStringLiteral("运行内存:"), m_memory);
    m_disk = new ResourceUsageInfo(content);
    new CustomTooltip(QStringLiteral("磁盘空间占用过高会导致服务器无法启动"), m_disk, false, kTipOffset);
    addRow(QStringLiteral("磁盘空间:"), m_disk);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch();
    m_stack->addWidget(content);

    m_services.servers.watch(this, m_serverId,
                             CloudServerStore::Status | CloudServerStore::Statistics | CloudServerStore::Settings,
                             [this] { refresh(); });
    refresh();
}

bool ServerInfoCard::showsUnknown() const { return m_stack->currentWidget() == m_unknown; }

QString ServerInfoCard::value(const QString &label) const {
    for (auto *l : findChildren<QLabel *>())
        if (l->property("infoLabel").toString() == label)
            return l->text();
    return {};
}

ResourceUsageInfo *ServerInfoCard::usage(const QString &label) const {
    for (auto *u : findChildren<ResourceUsageInfo *>())
        if (u->property("infoLabel").toString() == label)
            return u;
    return nullptr;
}

void ServerInfoCard::refresh() {
    const auto record = m_services.servers.getServerById(m_serverId);
    if (!record) {
        m_stack->setCurrentWidget(m_unknown);
        return;
    }
    m_stack->setCurrentIndex(1);
    m_badge->setState(record->getDisplayStatusTitle(), record->displayColor());
    m_buttons->setRunningStatus(record->runningStatus);
    const auto set = [](QLabel *label, const QString &text) {
        if (label->text() != text)
            label->setText(text);
    };
    set(m_name, record->name);
    set(m_address, record->addrPort);
    set(m_expiry, expiryText(record->expireTime));
    set(m_uptime, record->uptime ? DateFormatter::formatDuration(*record->uptime) : QStringLiteral("未运行"));

    const double cpuUsed = record->cpuAbsolute.value_or(0);
    m_cpu->setUsage(record->cpu < 1 ? 0 : cpuUsed / double(record->cpu) * 100.0,
                    FileSizeFormatter::formatNumber(cpuUsed) + QLatin1Char('%'),
                    FileSizeFormatter::formatNumber(double(record->cpu)) + QLatin1Char('%'));
    m_cpuTip->setMessage(FileSizeFormatter::formatNumber(double(record->cpu)) + QStringLiteral("% 表示 ") +
                         FileSizeFormatter::formatNumber(double(record->cpu) / 100.0) +
                         QStringLiteral(" 核心，某些游戏依赖单核性能，即使CPU使用率不高，游戏也可能会发生卡顿"));
    const auto bytesUsage = [](ResourceUsageInfo *info, const std::optional<qint64> &used, qint64 limitMb) {
        const double percent =
            (!used || limitMb < 1) ? 0 : double(*used) / double(FileSizeFormatter::mbToBytes(limitMb)) * 100.0;
        info->setUsage(percent, used ? FileSizeFormatter::formatBytes(*used) : QStringLiteral("0 MB"),
                       FileSizeFormatter::formatMB(limitMb));
    };
    bytesUsage(m_memory, record->memoryBytes, record->memory);
    bytesUsage(m_disk, record->diskBytes, record->disk);
}

void ServerInfoCard::copyAddress() {
    const QString address = m_address->text();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(address);
    if (clipboard->text() == address)
        m_services.toasts.showSuccess(QStringLiteral("已复制到剪贴板"));
}

} // namespace kivo::cloud
