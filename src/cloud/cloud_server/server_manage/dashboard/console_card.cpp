#include "cloud_server/server_manage/dashboard/console_card.h"

#include "cloud_server/server_manage/console/terminal_view.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "controls/text_button.h"
#include "navigation/navigator.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kivo::cloud {

namespace {
constexpr int kPanelHeight = 400;
const QPoint kPopupOffset(85, -424);
} // namespace

ConsoleCard::ConsoleCard(ServerManageServices services, const QString &serverId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(serverId) {
    setFixedHeight(cloud_metrics::kDashboardTopRowHeight);
    setProperty("surface", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground);
    m_stack = new QStackedLayout(this);
    m_unknown = new QLabel(QStringLiteral("控制台数据不可用"), this);
    m_unknown->setAlignment(Qt::AlignCenter);
    m_unknown->setProperty("textRole", QStringLiteral("error"));
    m_stack->addWidget(m_unknown);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    const auto &space = tokens::spacing();
    column->setContentsMargins(space.l, space.m, space.l, space.l);
    column->setSpacing(space.s);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("运行控制台"), content);
    title->setFont(pixelFont(title->font(), tokens::type().body, false));
    header->addWidget(title);
    header->addStretch();
    const QString path = QStringLiteral("/cloud-server/manage/") + serverId + QStringLiteral("/console");
    Navigator *navigator = &m_services.navigator;
    header->addWidget(
        new IconGlyph(QStringLiteral("visibility"), tokens::sizes().iconSmall, &ThemeHelper::primaryColor, content));
    auto *details = new TextButton(QStringLiteral("查看详情"), TextButton::Tone::primary, content);
    connect(details, &TextButton::clicked, this, [navigator, path] { navigator->go(path); });
    m_details = details;
    header->addWidget(m_details);
    column->addLayout(header);
    m_column =
        TerminalService::buildTerminalView(m_services, kPopupOffset, nullptr, serverId, nullptr, kPanelHeight, content);
    column->addWidget(m_column.widget, 1);
    m_stack->addWidget(content);

    // Only the terminal shows here: new output or a replaced terminal.
    m_services.servers.watch(this, m_serverId, CloudServerStore::Console, [this] { refresh(); });
    refresh();
}

bool ConsoleCard::showsUnknown() const { return m_stack->currentWidget() == m_unknown; }

void ConsoleCard::refresh() {
    const auto record = m_services.servers.getServerById(m_serverId);
    if (!record) {
        m_column.view->setTerminal(nullptr, nullptr);
        m_stack->setCurrentWidget(m_unknown);
        return;
    }
    m_column.view->setTerminal(m_services.servers.terminal(m_serverId),
                               m_services.servers.terminalSelection(m_serverId));
    m_stack->setCurrentIndex(1);
}

} // namespace kivo::cloud
