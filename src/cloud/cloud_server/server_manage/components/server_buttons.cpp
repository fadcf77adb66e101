#include "cloud_server/server_manage/components/server_buttons.h"

#include "cloud_server/server_manage/server_manage_services.h"
#include "controls/outline_button.h"
#include "dialogs/confirm_dialog.h"
#include "models/cloud/server_power.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"

#include <QHBoxLayout>
#include <QPointer>

namespace kivo::cloud {

namespace {

QCoro::Task<void> sendKill(QPointer<CloudServerWebSocketService> consoles, QString serverId) {
    if (consoles)
        consoles->killServer(serverId);
    co_return;
}

} // namespace

ServerButtons::ServerButtons(const ServerManageServices &services, const QString &serverId, QWidget *parent)
    : QWidget(parent), m_services(services), m_serverId(serverId), m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(tokens::spacing().s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuild();
}

void ServerButtons::setRunningStatus(const std::optional<QString> &runningStatus) {
    if (m_built && runningStatus == m_status)
        return;
    m_status = runningStatus;
    // The forced stop is moot once the server has stopped (or no longer offers it): its question goes too.
    if (m_killQuestion && !showsForcedStop(m_status))
        m_killQuestion->close();
    rebuild();
}

OutlineButton *ServerButtons::button(const QString &label) const {
    for (auto *b : findChildren<OutlineButton *>(Qt::FindDirectChildrenOnly))
        if (b->label() == label)
            return b;
    return nullptr;
}

void ServerButtons::rebuild() {
    m_built = true;
    while (auto *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPointer<CloudServerWebSocketService> consoles(&m_services.consoles);
    const QString id = m_serverId;
    const auto make = [&](const QString &label, const QString &icon, QColor ServerPanelColors::*tone,
                          ServerPowerAction action, void (CloudServerWebSocketService::*send)(const QString &)) {
        const bool allowed = powerActionAllowed(action, m_status);
        auto colour = [tone, allowed] {
            return allowed ? tokens::serverPanel().*tone : tokens::serverPanel().inactive;
        };
        std::function<void()> tap;
        if (allowed)
            tap = [consoles, id, send] {
                if (consoles)
                    (consoles.data()->*send)(id);
            };
        m_layout->addWidget(new OutlineButton(label, colour, icon, tap, this));
    };
    make(QStringLiteral("启动"), QStringLiteral("play_arrow"), &ServerPanelColors::start, ServerPowerAction::start,
         &CloudServerWebSocketService::startServer);
    make(QStringLiteral("重启"), QStringLiteral("refresh"), &ServerPanelColors::restart, ServerPowerAction::restart,
         &CloudServerWebSocketService::restartServer);
    if (showsForcedStop(m_status)) {
        auto colour = [] { return tokens::serverPanel().stop; };
        m_layout->addWidget(new OutlineButton(
            QStringLiteral("强制停止"), colour, QStringLiteral("power_settings_new"), [this] { confirmKill(); }, this));
    } else {
        make(QStringLiteral("停止"), QStringLiteral("stop"), &ServerPanelColors::stop, ServerPowerAction::stop,
             &CloudServerWebSocketService::stopServer);
    }
    adjustSize();
}

void ServerButtons::confirmKill() {
    ConfirmDialogOptions options;
    options.onConfirm = [consoles = QPointer<CloudServerWebSocketService>(&m_services.consoles), id = m_serverId] {
        return sendKill(consoles, id);
    };
    m_killQuestion = showConfirmDialog(this, QStringLiteral("强制停止确认"),
                                       QStringLiteral("确认强制停止服务器？可能会导致您的游戏回档。"), options);
}

} // namespace kivo::cloud
