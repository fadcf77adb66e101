#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace kivo {

struct ServerManageServices;
class CommandInput;
class TerminalModel;
class TerminalSelection;
class TerminalView;

// Builds a server's console view with its command bar (the console page and the dashboard's console card) and
// empties a console.
class TerminalService {
public:
    struct Column {
        QWidget *widget = nullptr; // the view over the bar
        TerminalView *view = nullptr;
        CommandInput *input = nullptr;
    };

    // The model and selection may be null while the server has no console yet: the view shows it empty and
    // takes it later through view->setTerminal.
    static Column buildTerminalView(const ServerManageServices &services, QPoint popupOffset,
                                    TerminalSelection *selection, const QString &serverId, TerminalModel *terminal,
                                    int panelHeight, QWidget *parent = nullptr);
};

} // namespace kivo
