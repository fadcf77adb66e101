#include "cloud_server/server_manage/console/terminal_service.h"

#include "cloud_server/server_manage/console/command_input.h"
#include "cloud_server/server_manage/console/terminal_view.h"
#include "cloud_server/server_manage/server_manage_services.h"

#include <QVBoxLayout>

namespace kivo {

TerminalService::Column TerminalService::buildTerminalView(const ServerManageServices &services, QPoint popupOffset,
                                                           TerminalSelection *selection, const QString &serverId,
                                                           TerminalModel *terminal, int panelHeight, QWidget *parent) {
    Column column;
    column.widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(column.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    column.view = new TerminalView(&services.toasts, column.widget);
    column.view->setTerminal(terminal, selection);
    layout->addWidget(column.view, 1);
    column.input = new CommandInput(services, serverId, panelHeight, popupOffset, column.widget);
    layout->addWidget(column.input);
    return column;
}

} // namespace kivo
