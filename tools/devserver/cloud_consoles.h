#pragma once

#include "cloud_server_store.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace kivo::test {
class ClosingListener;
class FakeConsoleDaemon;
} // namespace kivo::test

namespace kivo::dev::cloud {

// The console daemons of the rented servers, one per server on a loopback port of its own, and what the
// consoles show while a server installs or restores.
class CloudConsoles : public QObject {
public:
    CloudConsoles(CloudServerStore &store, QObject *parent = nullptr);
    ~CloudConsoles() override;

    // Starts the server's daemon with the game server in the server's initial power state. An unreachable
    // server gets no daemon and the address of a loopback listener that closes each connection at once.
    void open(RentedServer &server);

    struct Ticket {
        QString socket;
        QString token;
    };
    Ticket ticket(const RentedServer &server);
    // A ticket for an address that closes every connection at once, as an unreachable server's.
    Ticket unreachableTicket();

    // A (re)installation keeping the files: the game server stops, the install events run, then it is offline.
    // A new server's installation waits for its first console (or a while without one), so whoever opens the
    // server list after paying sees it install from the start.
    enum class InstallStart { Now, WhenWatched };
    void install(RentedServer &server, InstallStart start = InstallStart::Now);
    // The demo's long installation: a line every little while for many minutes, then the same ending.
    void installSlowly(RentedServer &server);
    // Restores a backup: the game server stops, the restore messages run, then it is offline.
    void restore(RentedServer &server);

    // Test controls; each returns how many consoles it reached, or -1 when the server has no daemon.
    int closeConsoles(const QString &serverId, quint16 code, const QString &reason);
    int sendMalformedFrame(const QString &serverId);
    int sendOutput(const QString &serverId, const QString &text);
    int announceTokenExpiry(const QString &serverId);

private:
    test::FakeConsoleDaemon *daemonOf(const QString &serverId) const;
    void runInstall(const QString &serverId);
    void finishInstall(const QString &serverId);
    QString closingAddress();

    CloudServerStore &m_store;
    QHash<QString, QPointer<test::FakeConsoleDaemon>> m_daemons;
    QHash<QString, QString> m_closedAddresses;
    test::ClosingListener *m_closingListener = nullptr;
};

} // namespace kivo::dev::cloud
