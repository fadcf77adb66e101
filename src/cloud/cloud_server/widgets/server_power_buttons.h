#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kivo {

class CloudServerWebSocketService;
class ConfirmDialog;
namespace cloud {
class CloudServer;
}

// The power buttons of one server: start, restart, and stop, or force stop (after a confirmation) while the
// server is stopping. Each is enabled by the running status alone; the actions go to the console connection,
// which sends them only while the console is authenticated. Nothing here changes the record: the buttons
// follow the status events that come back.
class ServerPowerButtons : public QWidget {
    Q_OBJECT
public:
    enum class Action { start, restart, stop, kill };

    ServerPowerButtons(CloudServerWebSocketService &consoles, QString serverId, QWidget *parent = nullptr);

    // Another server's buttons (a card handed to another server): a question about the last one goes.
    void setServerId(const QString &serverId);
    // Shows the buttons for the record's running status.
    void setServer(const cloud::CloudServer &server);

    // The button of an action while it is shown, else null; stop and kill share a place.
    QWidget *button(Action action) const;
    bool isEnabled(Action action) const;
    // The label its hover card shows.
    static QString label(Action action);
    // Taps the button as the user would (nothing when disabled or hidden).
    void tap(Action action);

    static constexpr int kButtonSize = 24;

private:
    class Button;
    void run(Action action);

    CloudServerWebSocketService &m_consoles;
    QString m_serverId;
    QHash<int, Button *> m_buttons;
    QHash<int, QWidget *> m_places;
    QPointer<ConfirmDialog> m_killQuestion;
};

} // namespace kivo
