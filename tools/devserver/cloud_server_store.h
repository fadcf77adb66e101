#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kivo::dev::cloud {

// How long the demo servers take to change state. Short enough that a user and a test see every change
// within a few seconds; the consoles' tokens last long enough to use.
struct CloudTimings {
    int startMs = 2000;
    int stopMs = 2500;
    int statsIntervalMs = 1000;
    int outputIntervalMs = 1500;
    int installStepMs = 800;
    int restoreMs = 2500;
    int tokenLifetimeMs = 10 * 60 * 1000;
    int tokenWarningMs = 60 * 1000;
    int backupMs = 2000;            // a new backup is complete after this
    int unwatchedInstallMs = 30000; // a new server installs after this when no console has opened
    int installLineMs = 1500;       // one line of the demo installing server's long installation
    int demoInstallLines = 480;     // so it stays installing for about twelve minutes after start-up
};

struct PortRecord {
    int id = 0;
    int port = 0;
    std::optional<QString> notes;
};

struct BackupRecord {
    QString uuid;
    QString name;
    bool locked = false;
    bool successful = false;
    QStringList ignored;
    QString checksum;
    qint64 bytes = 0;
    QDateTime createdAt;
    QDateTime completedAt;           // invalid while the backup runs
    QString downloadKey;             // part of the download address handed out last
    bool addressWithoutBody = false; // its download address comes back as a reply without a body
};

struct DatabaseRecord {
    QString id;
    QString name;
    QString username;
    QString remote;
    QString password;
};

struct StartupVariableRecord {
    QString name;
    QString description;
    QString env;
    QString defaultValue;
    QString value;
    QString rules;
    bool editable = true;
};

// One rented server with everything its management pages change.
struct RentedServer {
    QString id;
    QString ownerId;
    QString name;
    QString nodeId;
    QString nodeName; // empty: the demo node's own name
    int nestId = 0;
    int eggId = 0;
    QString packageType = QStringLiteral("egg");
    QString integrationId;
    int memory = 0; // MB
    int disk = 0;   // MB
    int io = 500;
    int cpu = 0; // percent of one core
    int allocationLimit = 0;
    int databaseLimit = 0;
    int backupLimit = 0;
    QString startup;
    QString image;
    QDateTime expireTime;
    bool permanent = false;
    int autoRenew = 0;
    QString state = QStringLiteral("normal");
    bool installing = false;
    bool restoring = false;
    QString serverCycleId;
    QString cycleName;
    QList<PortRecord> ports; // the first is the primary one unless primaryPortId names another
    int primaryPortId = 0;
    QList<BackupRecord> backups;
    QList<DatabaseRecord> databases;
    QList<StartupVariableRecord> variables;
    int nextBackup = 1;
    int nextDatabase = 1;
    // The console: the game server's state when the daemon starts, or a console address nothing listens on.
    QString initialPowerState = QStringLiteral("offline");
    bool unreachable = false;

    bool expired() const { return state == QLatin1String("expire"); }
    int expireDay() const;
    const PortRecord *primaryPort() const;
};

// The servers every user rents, kept for the life of the development server.
class CloudServerStore : public QObject {
public:
    explicit CloudServerStore(CloudTimings timings = {}, QObject *parent = nullptr);

    const CloudTimings &timings() const { return m_timings; }

    // Adds the server, giving it an id when it has none; the reference stays valid.
    RentedServer &add(RentedServer server);
    RentedServer *find(const QString &id);
    // The server when the user rents it, else nothing (an unknown id and another user's server look alike).
    RentedServer *owned(const QString &userId, const QString &id);
    QList<RentedServer *> serversOf(const QString &userId);

    // Records listed after the demo user's servers with no server behind them (no pages), for trying the client
    // with a list of any length; set by a development control. Their console tickets are refused, or, with
    // `bulkConsoles`, granted for an address that closes every connection at once.
    QJsonArray bulkListed;
    QSet<QString> bulkIds;
    bool bulkConsoles = false;

private:
    CloudTimings m_timings;
    std::vector<std::unique_ptr<RentedServer>> m_servers;
    int m_nextNumber = 2001;
};

// The records as the API server sends them.
// `baseUrl` is the API's base address; the game's picture is served below it.
QJsonObject serverJson(const RentedServer &server, const QString &baseUrl);
QJsonObject portJson(const RentedServer &server, const PortRecord &port);
QJsonObject backupJson(const BackupRecord &backup);
QJsonObject databaseJson(const DatabaseRecord &database);
QJsonObject startupVariableJson(const StartupVariableRecord &variable);

// The runtime images a deployment package offers: label -> image, in the order the pages list them.
QList<std::pair<QString, QString>> runtimeImagesOf(int eggId);

} // namespace kivo::dev::cloud
