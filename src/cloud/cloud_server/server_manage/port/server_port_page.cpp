#include "cloud_server/server_manage/port/server_port_page.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/port/port_card.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/port_list_skeleton.h"
#include "controls/app_button.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "views/keyed_row_layout.h"
#include "views/themed_icon.h"
#include "views/vertical_scroll_area.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

ServerPortPage::ServerPortPage(ServerManageServices services, QString serverId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("serverPortPage"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    // The title runs the page's full width, as on the other pages of a server; the content is inset.
    column->setContentsMargins(0, 0, 0, space.l);
    column->setSpacing(space.m);
    column->addWidget(new CloudServerPageTitle(QStringLiteral("端口"),
                                               QStringLiteral("在此页面可以配置服务器的端口映射，管理对外开放的端口"),
                                               QStringLiteral("settings_ethernet"), this));
    auto *scroll = verticalScrollArea();
    scroll->setObjectName(QStringLiteral("portList"));
    auto *holder = new QWidget(scroll);
    AppStyle::setSurface(holder, AppStyle::Surface::transparent);
    m_listColumn = new QVBoxLayout(holder);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(space.m);
    m_listColumn->addStretch();
    scroll->setWidget(holder);
    scroll->viewport()->setAutoFillBackground(false);
    // No empty state: a server without allocations shows an empty list.
    LoadStateView::Options look;
    look.emptyState = false;
    look.onRetry = [this] { loadPorts(); };
    look.page = LoadStateView::PageLook{QStringLiteral("加载端口列表失败"), {}, {}, {}, {}};
    m_area = new LoadStateView(new PortListSkeleton, scroll, look, this);
    auto *inset = new QHBoxLayout;
    inset->setContentsMargins(space.xl, 0, space.xl, 0);
    inset->addWidget(m_area);
    column->addLayout(inset, 1);
    m_tasks.start(load());
}

QLabel *ServerPortPage::errorLabel() const { return m_area->errorLabel(); }

QWidget *ServerPortPage::retryButton() const { return m_area->retryButton(); }

ServerPortPage::View ServerPortPage::view() const {
    switch (m_area->state()) {
    case LoadStateView::State::loading:
        return View::loading;
    case LoadStateView::State::error:
        return View::error;
    default:
        return View::list;
    }
}

PortCard *ServerPortPage::card(qint64 id) const {
    const qsizetype i = m_rows.keys().indexOf(QString::number(id));
    return i < 0 ? nullptr : m_rows.rows().at(i);
}

// Cards stay by allocation id; a load puts a note that changed into its field.
void ServerPortPage::syncRows() {
    PortCard::Actions actions{
        [this](const QString &value) { copy(value); },
        [this](const cloud::ServerPort &port, const QString &text) { updatePortNotes(port, text); },
        [this](const cloud::ServerPort &port) { setDefaultPort(port); }};
    QWidget *holder = m_listColumn->parentWidget();
    const auto changes = m_rows.sync(
        m_ports, [](const cloud::ServerPort &p) { return QString::number(p.id); },
        [&](const cloud::ServerPort &p) { return new PortCard(p, actions, holder); },
        [](PortCard *card, const cloud::ServerPort &p) { card->setPort(p); });
    for (PortCard *gone : changes.removed)
        gone->deleteLater();
    placeKeyedRows(m_listColumn, m_rows, changes);
    for (PortCard *card : m_rows.rows()) {
        card->setSettingDefault(m_settingDefaultId == card->port().id);
        card->show();
    }
}

void ServerPortPage::loadPorts() { m_tasks.start(load()); }

QCoro::Task<void> ServerPortPage::load() {
    ApiService *api = &m_services.api;
    const QString serverId = m_serverId;
    return m_area->load<cloud::ServerPort>(
        [api, serverId]() -> QCoro::Task<QList<cloud::ServerPort>> {
            co_return co_await cloud::ServersApi(*api).getNetworks(serverId);
        },
        {},
        [this](const QList<cloud::ServerPort> &ports) {
            m_ports = ports;
            m_savedNotes.clear();
            for (const cloud::ServerPort &port : m_ports)
                m_savedNotes.insert(port.id, port.notes.value_or(QString()));
            syncRows();
        });
}

void ServerPortPage::copy(const QString &value) {
    QGuiApplication::clipboard()->setText(value);
    m_services.toasts.showSuccess(QStringLiteral("已复制: ") + value);
}

void ServerPortPage::updatePortNotes(const cloud::ServerPort &port, const QString &text) {
    if (text == m_savedNotes.value(port.id))
        return;
    // Enter and the loss of focus that follows end one edit: its text goes out once.
    const auto sending = m_sendingNotes.constFind(port.id);
    if (sending != m_sendingNotes.cend() && *sending == text)
        return;
    m_sendingNotes.insert(port.id, text);
    m_tasks.start(saveNote(port, text));
}

QCoro::Task<void> ServerPortPage::saveNote(cloud::ServerPort port, QString text) {
    // The page says what failed; the request layer stays quiet.
    cloud::ServersApi servers(m_services.api.quiet());
    std::optional<QString> failure;
    try {
        auto saving = servers.updateNetworkNotes(m_serverId, port.id, text);
        co_await m_tasks.guard(std::move(saving));
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    // A newer note for this port went out meanwhile: its reply decides what the port keeps.
    if (m_sendingNotes.value(port.id) != text)
        co_return;
    m_sendingNotes.remove(port.id);
    if (!failure) {
        m_savedNotes.insert(port.id, text);
        // Cards are refreshed from this list (choosing the default does): it holds what is saved.
        for (cloud::ServerPort &listed : m_ports)
            if (listed.id == port.id)
                listed.notes = text;
        m_services.toasts.showSuccess(QStringLiteral("备注已更新"));
        co_return;
    }
    m_services.toasts.showError(QStringLiteral("更新备注失败: ") + *failure);
    if (PortCard *card = this->card(port.id))
        card->setNoteText(m_savedNotes.value(port.id));
}

void ServerPortPage::setDefaultPort(const cloud::ServerPort &port) {
    if (port.isDefault)
        return;
    m_tasks.start(setDefault(port));
}

QCoro::Task<void> ServerPortPage::setDefault(cloud::ServerPort port) {
    m_settingDefaultId = port.id;
    syncRows();
    cloud::ServersApi servers(m_services.api.quiet());
    std::optional<QString> failure;
    try {
        auto setting = servers.setDefaultNetwork(m_serverId, port.id);
        co_await m_tasks.guard(std::move(setting));
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    // Another port pressed meanwhile keeps its own busy button until its own reply.
    if (m_settingDefaultId == port.id)
        m_settingDefaultId.reset();
    syncRows();
    if (failure) {
        m_services.toasts.showError(QStringLiteral("设置默认端口失败: ") + *failure);
        co_return;
    }
    m_services.toasts.showSuccess(QStringLiteral("已将\"") + port.ipAlias + QLatin1Char(':') +
                                  QString::number(port.port) + QStringLiteral("\"设为默认"));
    loadPorts();
}

} // namespace kivo
