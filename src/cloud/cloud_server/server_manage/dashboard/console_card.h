#pragma once

#include "cloud_server/server_manage/console/terminal_service.h"
#include "cloud_server/server_manage/server_manage_services.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace kivo::cloud {

// "运行控制台": the same console as the console page, smaller, with its own command bar.
class ConsoleCard : public QWidget {
    Q_OBJECT
public:
    ConsoleCard(ServerManageServices services, const QString &serverId, QWidget *parent = nullptr);

    const TerminalService::Column &terminalColumn() const { return m_column; }
    bool showsUnknown() const;
    QWidget *detailsButton() const { return m_details; }

private:
    void refresh();

    ServerManageServices m_services;
    QString m_serverId;
    QStackedLayout *m_stack;
    QLabel *m_unknown;
    QWidget *m_details;
    TerminalService::Column m_column;
};

} // namespace kivo::cloud
