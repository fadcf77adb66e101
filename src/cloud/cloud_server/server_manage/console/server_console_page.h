#pragma once

#include "cloud_server/server_manage/server_manage_services.h"

#include "cloud_server/server_manage/console/terminal_service.h"

#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace kivo {

class OutlineButton;

namespace cloud {
class ServerButtons;
class ServerStateBadge;
} // namespace cloud

// The live console of one server: the toolbar with clear, help, the state badge and the power buttons, then
// the terminal with its command bar. It follows its own server in place; it never creates the terminal.
class ServerConsolePage : public QWidget {
    Q_OBJECT
public:
    ServerConsolePage(const ServerManageServices &services, const QString &serverId, QWidget *parent = nullptr);

    bool showsUnknown() const;
    QLabel *unknownLabel() const { return m_unknown; }
    const TerminalService::Column &terminalColumn() const { return m_column; }
    cloud::ServerStateBadge *stateBadge() const { return m_badge; }
    cloud::ServerButtons *serverButtons() const { return m_buttons; }
    OutlineButton *clearButton() const { return m_clear; }
    OutlineButton *helpButton() const { return m_help; }

private:
    void refresh();

    ServerManageServices m_services;
    QString m_serverId;
    QStackedLayout *m_stack;
    QLabel *m_unknown;
    cloud::ServerStateBadge *m_badge;
    cloud::ServerButtons *m_buttons;
    OutlineButton *m_clear;
    OutlineButton *m_help;
    TerminalService::Column m_column;
};

} // namespace kivo
