#include "cloud_server/server_manage/console/server_console_page.h"

#include "cloud_server/server_manage/components/server_buttons.h"
#include "cloud_server/server_manage/components/server_state_badge.h"
#include "cloud_server/server_manage/console/terminal_view.h"
#include "cloud_server/server_manage/server_manage_services.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "controls/outline_button.h"
#include "services/cloud_server/cloud_server_store.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kPanelHeight = 550;
const QPoint kPopupOffset(85, -570);
} // namespace

ServerConsolePage::ServerConsolePage(const ServerManageServices &services, const QString &serverId, QWidget *parent)
    : QWidget(parent), m_services(services), m_serverId(serverId) {
    const auto &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CloudServerPageTitle(QStringLiteral("控制台"),
                                               QStringLiteral("在此页面可以查看和控制服务器的命令行控制台"),
                                               QStringLiteral("computer"), this));
    auto *stackHolder = new QWidget(this);
    m_stack = new QStackedLayout(stackHolder);
    column->addWidget(stackHolder, 1);

    m_unknown = new QLabel(QStringLiteral("服务器数据不可用"), stackHolder);
    m_unknown->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_unknown);

    auto *content = new QWidget(stackHolder);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(space.l, 0, space.l, space.s);
    body->setSpacing(0);
    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(0, space.m, 0, space.m);
    auto *left = new QHBoxLayout;
    left->setSpacing(space.s);
    m_clear = new OutlineButton(
        QStringLiteral("清空控制台"), [] { return tokens::serverPanel().clearConsole; },
        QStringLiteral("cleaning_services"), [this] { m_services.servers.clearConsole(m_serverId); }, content);
    left->addWidget(m_clear);
    m_help = new OutlineButton(
        QStringLiteral("控制台教程"), [] { return tokens::serverPanel().consoleHelp; }, QStringLiteral("help_outline"),
        [this] {
            const QUrl url(m_services.helpSiteUrl + QStringLiteral("/post/146"));
            if (m_services.openUrl && url.isValid())
                m_services.openUrl(url);
        },
        content);
    left->addWidget(m_help);
    toolbar->addLayout(left);
    toolbar->addStretch(1);
    m_badge = new cloud::ServerStateBadge(false, content);
    toolbar->addWidget(m_badge);
    toolbar->addStretch(1);
    m_buttons = new cloud::ServerButtons(services, serverId, content);
    toolbar->addWidget(m_buttons);
    body->addLayout(toolbar);
    m_column =
        TerminalService::buildTerminalView(services, kPopupOffset, nullptr, serverId, nullptr, kPanelHeight, content);
    body->addWidget(m_column.widget, 1);
    m_stack->addWidget(content);

    // The state badge, the power buttons and the terminal; a replaced or emptied list too.
    services.servers.watch(this, m_serverId, CloudServerStore::Status | CloudServerStore::Console,
                           [this] { refresh(); });
    refresh();
}

bool ServerConsolePage::showsUnknown() const { return m_stack->currentWidget() == m_unknown; }

void ServerConsolePage::refresh() {
    const auto record = m_services.servers.getServerById(m_serverId);
    if (!record) {
        m_column.view->setTerminal(nullptr, nullptr);
        m_stack->setCurrentWidget(m_unknown);
        return;
    }
    m_badge->setState(record->getDisplayStatusTitle(), record->displayColor());
    m_buttons->setRunningStatus(record->runningStatus);
    m_column.view->setTerminal(m_services.servers.terminal(m_serverId),
                               m_services.servers.terminalSelection(m_serverId));
    m_stack->setCurrentIndex(1);
}

} // namespace kivo
