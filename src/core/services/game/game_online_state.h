#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace kivo {

// An id as the engine keeps it: a text as it is, a whole number without a fraction, anything else (a
// number past qint64 too) empty.
QString engineIdText(const QJsonValue &value);

// The room the play engine is in or joining, and what the node program gave it for that room. The
// engine fills it step by step and forgets the room once the server has heard that the member left.
class GameOnlineState {
public:
    // A new join: its room, relay node, network and password; the rest stays until the node gives it anew.
    void setTarget(QString gameRoomId, QJsonValue node, QString nwid, std::optional<QString> password, bool isInit);
    // Forgets the room and the node's token, port and process; the virtual address stays readable.
    void forgetRoom();

    const std::optional<QString> &gameRoomId() const { return m_gameRoomId; }
    const std::optional<QJsonValue> &nodeConfig() const { return m_nodeConfig; }
    const std::optional<QString> &nwid() const { return m_nwid; }
    const std::optional<QString> &password() const { return m_password; }
    // The join is the rejoin at start-up or after sign-in.
    bool isInit() const { return m_isInit; }

    const std::optional<QString> &virtualIp() const { return m_virtualIp; }
    void setVirtualIp(QString address) { m_virtualIp = std::move(address); }
    // The node's API token; empty while there is none.
    QString nodeToken() const { return m_authToken.value_or(QString()); }
    void setNodeToken(QString token) { m_authToken = std::move(token); }
    std::optional<int> primaryPort() const { return m_primaryPort; }
    void setPrimaryPort(int port) { m_primaryPort = port; }
    std::optional<qint64> nodePid() const { return m_nodePid; }
    void setNodePid(std::optional<qint64> pid) { m_nodePid = pid; }

private:
    bool m_isInit = false;
    std::optional<QString> m_gameRoomId;
    std::optional<QJsonValue> m_nodeConfig;
    std::optional<QString> m_nwid;
    std::optional<QString> m_password;
    std::optional<QString> m_virtualIp;
    std::optional<QString> m_authToken;
    std::optional<int> m_primaryPort;
    std::optional<qint64> m_nodePid;
};

} // namespace kivo
