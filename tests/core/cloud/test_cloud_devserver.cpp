#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QWebSocket>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

// One console connection to a server's daemon, as the client opens it: frames in, frames out.
class ConsoleClient {
public:
    explicit ConsoleClient(const QString &url) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            raw.append(text);
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
            if (doc.isObject())
                frames.append(doc.object());
        });
        socket.open(QUrl(url));
    }
    bool open() {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, kWaitBoundMs);
    }
    void send(const QString &event, const QJsonArray &args) {
        const QJsonObject frame{{"event", event}, {"args", args}};
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
    // Position of the first frame of the event (with the first argument, when given) at or after `from`.
    qsizetype find(const QString &event, const QString &firstArg = {}, qsizetype from = 0) const {
        for (qsizetype i = from; i < frames.size(); ++i)
            if (frames[i].value("event").toString() == event &&
                (firstArg.isNull() || frames[i].value("args").toArray().first().toString().contains(firstArg)))
                return i;
        return -1;
    }
    bool has(const QString &event, const QString &firstArg = {}, qsizetype from = 0) const {
        return find(event, firstArg, from) >= 0;
    }

    QWebSocket socket;
    QList<QJsonObject> frames;
    QStringList raw;
};

QJsonObject serverOf(const QJsonArray &list, const QString &id) {
    for (const QJsonValue &server : list)
        if (server["id"].toString() == id)
            return server.toObject();
    return {};
}

} // namespace

// The rented servers of the development server, started from the build tree on a free port: the demo
// account's list, the console tickets and daemons, the management endpoints and the console test controls.
class TestCloudDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;
    std::unique_ptr<DevServerAccount> demo;
    std::unique_ptr<DevServerAccount> second;

    // A signed-in console of the demo account's server, authenticated with a fresh ticket.
    std::unique_ptr<ConsoleClient> console(const QString &serverId) {
        const QJsonObject ticket = await(demo->api.get("/servers/getWebsocket/" + serverId)).toObject();
        auto client = std::make_unique<ConsoleClient>(ticket["socket"].toString());
        if (!client->open())
            return nullptr;
        client->send("auth", {ticket["token"].toString()});
        if (!QTest::qWaitFor([&] { return client->has("auth success") && client->has("status"); }, kWaitBoundMs))
            return nullptr;
        return client;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        demo = std::make_unique<DevServerAccount>(origin + "/api");
        second = std::make_unique<DevServerAccount>(origin + "/api", DevServerAccount::kSecondPhone);
    }
    void cleanupTestCase() {
        demo.reset();
        second.reset();
        devServer.stop();
    }

    void listsTheDemoServers_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QString>("packageType");
        QTest::addColumn<int>("runtimeImages");
        QTest::addColumn<bool>("expired");
        QTest::newRow("running") << "cs-1001"
                                 << "normal" << QJsonValue() << "egg" << 1 << false;
        QTest::newRow("stopped") << "cs-1002"
                                 << "normal" << QJsonValue() << "egg" << 1 << false;
        QTest::newRow("installing") << "cs-1003"
                                    << "normal" << QJsonValue("installing") << "egg" << 1 << false;
        QTest::newRow("expired") << "cs-1004"
                                 << "expire" << QJsonValue("suspended") << "egg" << 1 << true;
        QTest::newRow("mod pack, several images") << "cs-1005"
                                                  << "normal" << QJsonValue() << "integration" << 4 << false;
        QTest::newRow("unreachable console, no images") << "cs-1006"
                                                        << "normal" << QJsonValue() << "egg" << 0 << false;
    }
    void listsTheDemoServers() {
        QFETCH(QString, id);
        QFETCH(QString, state);
        QFETCH(QJsonValue, status);
        QFETCH(QString, packageType);
        QFETCH(int, runtimeImages);
        QFETCH(bool, expired);

        const QJsonArray list = await(demo->api.get("/servers/getMyServers")).toArray();
        QCOMPARE(list.size(), 6);
        const QJsonObject server = serverOf(list, id);
        QCOMPARE(server["state"].toString(), state);
        QCOMPARE(server["status"], status);
        QCOMPARE(server["installStatus"], status == QJsonValue("installing") ? status : QJsonValue());
        QCOMPARE(server["packageType"].toString(), packageType);
        QCOMPARE(server["expireDay"].toInt() < 0, expired);
        QCOMPARE(QDateTime::fromString(server["expireTime"].toString(), Qt::ISODate) < QDateTime::currentDateTime(),
                 expired);
        // The runtime images come as the JSON text of a label -> image map, null without any; the node's limits
        // as texts.
        const QJsonValue images = server["egg"]["dockerImages"];
        QCOMPARE(images.isNull(), runtimeImages == 0);
        if (runtimeImages > 0) {
            QVERIFY(images.isString());
            QCOMPARE(QJsonDocument::fromJson(images.toString().toUtf8()).object().size(), runtimeImages);
        }
        for (const char *limit : {"cpuMax", "memoryMax", "diskMax", "portMax", "dbMax", "backupsMax"})
            QVERIFY2(server["node"][limit].isString() && server["node"][limit].toString().toInt() > 0, limit);
        QVERIFY(server["addrPort"].toString().startsWith("127.0.0.1:"));
        if (packageType == "integration")
            QCOMPARE(server["integrationId"].toString(), "integration-1");
    }

    void ticketsAuthenticateWithTheDaemon_data() {
        QTest::addColumn<bool>("issued");
        QTest::newRow("issued token") << true;
        QTest::newRow("forged token") << false;
    }
    void ticketsAuthenticateWithTheDaemon() {
        QFETCH(bool, issued);
        const QJsonObject ticket = await(demo->api.get("/servers/getWebsocket/cs-1001")).toObject();
        const QUrl socket(ticket["socket"].toString());
        QCOMPARE(socket.scheme(), "ws");
        QCOMPARE(socket.host(), "127.0.0.1");
        QVERIFY(!ticket["token"].toString().isEmpty());

        ConsoleClient client(socket.toString());
        QVERIFY(client.open());
        client.send("auth", {issued ? ticket["token"].toString() : QStringLiteral("not-a-ticket")});
        if (!issued) {
            QTRY_VERIFY(client.closed());
            QVERIFY(!client.has("auth success"));
            return;
        }
        QTRY_VERIFY(client.has("status", "running"));
        QVERIFY(client.find("auth success") < client.find("status"));
        QTRY_VERIFY(client.has("console output"));
    }

    // The unreachable console's address stays taken by a listener that drops every connection before the
    // handshake, so no other program can answer there.
    void theUnreachableConsoleDropsEveryConnection() {
        const QJsonObject ticket = await(demo->api.get("/servers/getWebsocket/cs-1006")).toObject();
        const QUrl socket(ticket["socket"].toString());
        QCOMPARE(socket.host(), "127.0.0.1");
        QTcpServer other;
        QVERIFY(!other.listen(QHostAddress::LocalHost, quint16(socket.port())));
        QTcpSocket client;
        bool reached = false;
        QObject::connect(&client, &QTcpSocket::connected, &client, [&] { reached = true; });
        client.connectToHost(QHostAddress::LocalHost, quint16(socket.port()));
        QTRY_VERIFY(reached && client.state() == QAbstractSocket::UnconnectedState);
    }

    // A stopped server started through its console goes through "starting" to "running" with its start-up lines.
    void startsAStoppedServer() {
        const auto client = console("cs-1002");
        QVERIFY(client);
        QVERIFY(client->has("status", "offline"));
        const qsizetype before = client->frames.size();
        client->send("set state", {"start"});
        QTRY_VERIFY(client->has("status", "running", before));
        QVERIFY(client->find("status", "starting", before) < client->find("status", "running", before));
        QTRY_VERIFY(client->has("console output", "Server started", before));
        client->send("send stats", {QJsonValue()});
        QTRY_VERIFY(client->has("stats", {}, before));
    }

    void controlsReachTheConsole_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("close") << "/dev/closeServerConsole";
        QTest::newRow("malformed frame") << "/dev/sendMalformedConsoleFrame";
        QTest::newRow("token expiry") << "/dev/announceConsoleTokenExpiry";
    }
    void controlsReachTheConsole() {
        QFETCH(QString, control);
        const auto client = console("cs-1001");
        QVERIFY(client);
        ApiService tools(origin);
        const QJsonObject reply = await(tools.post(control, QJsonObject{{"serverId", "cs-1001"}})).toObject();
        QVERIFY(reply["consoles"].toInt() >= 1);
        if (control.endsWith("closeServerConsole")) {
            QTRY_VERIFY(client->closed());
        } else if (control.endsWith("sendMalformedConsoleFrame")) {
            QTRY_VERIFY(client->raw.size() > client->frames.size());
            QVERIFY(!client->closed());
        } else {
            // Announced, then renewed on the same connection with a new ticket.
            QTRY_VERIFY(client->has("token expiring"));
            const qsizetype before = client->frames.size();
            const QJsonObject ticket = await(demo->api.get("/servers/getWebsocket/cs-1001")).toObject();
            client->send("auth", {ticket["token"].toString()});
            QTRY_VERIFY(client->has("auth success", {}, before));
            QVERIFY(!client->closed());
        }
    }

    // A restore and a reinstall show on the console; a backup downloads over loopback http.
    void backupsRestoreAndReinstall() {
        const auto client = console("cs-1005");
        QVERIFY(client);
        await(demo->api.post("/servers/netWorks/create", QJsonObject{{"serverId", "cs-1005"},
                                                                     {"name", " 测试备份 "},
                                                                     {"isLocked", true},
                                                                     {"ignored", QJsonValue()}}));
        QJsonObject made;
        QTRY_VERIFY((made = await(demo->api.get("/servers/backups/getBackups/cs-1005")).toArray().last().toObject(),
                     made["is_successful"].toBool()));
        QCOMPARE(made["name"].toString(), "测试备份");
        const QString uuid = made["uuid"].toString();
        const QString paths = "/servers/backups/%1/cs-1005/" + uuid;
        QVERIFY(awaitFailure<ApiException>(demo->api.quiet().post(paths.arg("delete"))));
        await(demo->api.post(paths.arg("lock")));

        const QUrl address(await(demo->api.get(paths.arg("download"))).toString());
        QCOMPARE(address.host(), "127.0.0.1");
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> download(network.get(QNetworkRequest(address)));
        QTRY_VERIFY(download->isFinished());
        QCOMPARE(download->error(), QNetworkReply::NoError);
        QVERIFY(download->readAll().startsWith("PK\x03\x04"));

        qsizetype before = client->frames.size();
        await(demo->api.post("/servers/backups/restore",
                             QJsonObject{{"serverId", "cs-1005"}, {"uuid", uuid}, {"truncate", false}}));
        QTRY_VERIFY(client->has("backup restore completed", {}, before));
        QVERIFY(client->find("daemon message", "(restoring)", before) < client->find("backup restore completed"));
        await(demo->api.post(paths.arg("delete")));

        before = client->frames.size();
        await(demo->api.post("/servers/reinstall/cs-1005"));
        QTRY_VERIFY(client->has("install completed", {}, before));
        QVERIFY(client->find("install started", {}, before) < client->find("install output", {}, before));
        QTRY_COMPARE(serverOf(await(demo->api.get("/servers/getMyServers")).toArray(), "cs-1005")["installStatus"],
                     QJsonValue());
    }

    // Values are checked against the variable's rules; an "in:" list ends at the next rule.
    void startupVariablesFollowTheirRules_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("listed choice") << "MOD_LOADER"
                                       << "fabric" << true;
        QTest::newRow("unlisted choice") << "MOD_LOADER"
                                         << "quilt" << false;
        QTest::newRow("the rule after the list is no choice") << "MOD_LOADER"
                                                              << "max:20" << false;
        QTest::newRow("required left empty") << "MOD_LOADER"
                                             << "" << false;
        QTest::newRow("integer within bounds") << "MAX_PLAYERS"
                                               << "100" << true;
        QTest::newRow("integer past bounds") << "MAX_PLAYERS"
                                             << "101" << false;
        QTest::newRow("not an integer") << "MAX_PLAYERS"
                                        << "ten" << false;
        QTest::newRow("nullable left empty") << "JVM_ARGS"
                                             << "" << true;
        QTest::newRow("not editable") << "SERVER_MEMORY"
                                      << "1024" << false;
        QTest::newRow("unknown variable") << "NO_SUCH_KEY"
                                          << "1" << false;
    }
    void startupVariablesFollowTheirRules() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        const auto valueOf = [&] {
            for (const QJsonValue &variable : await(demo->api.get("/servers/getStartup/cs-1005")).toArray())
                if (variable["env_variable"].toString() == key)
                    return variable["server_value"].toString();
            return QStringLiteral("<none>");
        };
        const QString before = valueOf();
        auto update = demo->api.quiet().post("/servers/updateStartup",
                                             QJsonObject{{"serverId", "cs-1005"}, {"key", key}, {"value", value}});
        if (accepted) {
            await(std::move(update));
            QCOMPARE(valueOf(), value);
        } else {
            QVERIFY(awaitFailure<ApiException>(std::move(update)));
            QCOMPARE(valueOf(), before);
        }
    }

    // Another account's servers and ids that are no single segment are refused alike, and change nothing.
    void refusesWhatTheCallerDoesNotRent_data() {
        QTest::addColumn<bool>("asSecond");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        const QJsonObject rename{{"serverId", "cs-1001"}, {"name", "x"}};
        QTest::newRow("ticket") << true << "GET"
                                << "/servers/getWebsocket/cs-1001" << QJsonObject();
        QTest::newRow("ports") << true << "GET"
                               << "/servers/getNetWorks/cs-1001" << QJsonObject();
        QTest::newRow("databases") << true << "GET"
                                   << "/servers/databases/getDatabases/cs-1001" << QJsonObject();
        QTest::newRow("rename") << true << "POST"
                                << "/servers/renameServer" << rename;
        QTest::newRow("reinstall") << true << "POST"
                                   << "/servers/reinstall/cs-1001" << QJsonObject();
        QTest::newRow("id leaving its segment") << false << "GET"
                                                << "/servers/getWebsocket/cs-1002%2F..%2Fcs-1001" << QJsonObject();
        QTest::newRow("id of two segments") << false << "POST"
                                            << "/servers/reinstall/cs-1001/cs-1002" << QJsonObject();
        QTest::newRow("dot segments") << false << "GET"
                                      << "/servers/getStartup/..%2Fcs-1001" << QJsonObject();
        QTest::newRow("empty id") << false << "GET"
                                  << "/servers/getWebsocket/" << QJsonObject();
        QTest::newRow("nul") << false << "GET"
                             << "/servers/getWebsocket/cs-1001%00" << QJsonObject();
    }
    void refusesWhatTheCallerDoesNotRent() {
        QFETCH(bool, asSecond);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        RecordingToasts toasts;
        ApiService &api = (asSecond ? second : demo)->api.quiet();
        QVERIFY(awaitFailure<ApiException>(method == "GET" ? api.get(path) : api.post(path, body)));
        QCOMPARE(await(second->api.get("/servers/getMyServers")).toArray().size(), 0);
        const QJsonObject mine = serverOf(await(demo->api.get("/servers/getMyServers")).toArray(), "cs-1001");
        QCOMPARE(mine["name"].toString(), QStringLiteral("方块生存服"));
        QCOMPARE(mine["installStatus"], QJsonValue());
        // One segment decoded on its own still names the server.
        QVERIFY(await(demo->api.get("/servers/getWebsocket/cs%2D1001")).toObject().contains("token"));
    }
};

KIVO_TEST(TestCloudDevServer)
#include "test_cloud_devserver.moc"
