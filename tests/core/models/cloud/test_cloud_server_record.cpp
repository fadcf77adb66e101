#include "test_registry.h"

#include "models/cloud/cloud_server.h"
#include "services/api_exception.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace kivo;
using namespace kivo::cloud;

namespace {
// What the record read, under the keys toJson writes plus the three it leaves out.
QJsonObject cloudServerView(const QJsonObject &input) {
    const CloudServerPtr server = CloudServer::fromJson(input);
    QJsonObject view = server->toJson();
    view.insert(QStringLiteral("packageType"), server->packageType);
    view.insert(QStringLiteral("eggId"), server->eggId);
    view.insert(QStringLiteral("integrationId"), server->integrationId);
    return view;
}

QString jsonText(const QJsonObject &object) { return QString::fromUtf8(QJsonDocument(object).toJson()); }

QStringList sortedCloudKeys(const QJsonObject &o) {
    QStringList keys = o.keys();
    keys.sort();
    return keys;
}
} // namespace

// The rented server's record: its tolerant reading and its status tables.
class TestCloudServerRecord : public QObject {
    Q_OBJECT

private slots:
    void readsTolerantly_data() {
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("path"); // key in the view, "outer/inner" for a nested record
        QTest::addColumn<QJsonValue>("expected");
        const QDateTime utc(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);

        QTest::newRow("integer as text") << QJsonObject{{"memory", "4096"}} << "memory" << QJsonValue(4096);
        // Qt's JSON cannot tell 4096 from 4096.0: a whole double is an integer.
        QTest::newRow("whole double") << QJsonObject{{"memory", 4096.0}} << "memory" << QJsonValue(4096);
        QTest::newRow("fraction") << QJsonObject{{"memory", 4096.5}} << "memory" << QJsonValue(0);
        QTest::newRow("fraction as text") << QJsonObject{{"disk", "2048.5"}} << "disk" << QJsonValue(0);
        QTest::newRow("word") << QJsonObject{{"disk", "abc"}} << "disk" << QJsonValue(0);
        QTest::newRow("boolean integer") << QJsonObject{{"autoRenew", true}} << "autoRenew" << QJsonValue(0);
        QTest::newRow("missing integer") << QJsonObject{} << "cpu" << QJsonValue(0);
        QTest::newRow("negative days") << QJsonObject{{"expireDay", -3}} << "expireDay" << QJsonValue(-3);
        QTest::newRow("status number") << QJsonObject{{"status", 3}} << "status" << QJsonValue("3");
        QTest::newRow("status missing") << QJsonObject{} << "status" << QJsonValue();
        QTest::newRow("state missing") << QJsonObject{} << "state" << QJsonValue("unknown");
        QTest::newRow("state null") << QJsonObject{{"state", QJsonValue()}} << "state" << QJsonValue("unknown");
        QTest::newRow("text of a fraction") << QJsonObject{{"name", 1.5}} << "name" << QJsonValue("1.5");
        QTest::newRow("text of a boolean") << QJsonObject{{"name", true}} << "name" << QJsonValue("true");
        QTest::newRow("install status") << QJsonObject{{"installStatus", "installing"}} << "installStatus"
                                        << QJsonValue("installing");
        QTest::newRow("left out of toJson")
            << QJsonObject{{"packageType", "integration"}, {"integrationId", 7}} << "integrationId" << QJsonValue("7");
        // An expiry nobody sent stays unknown: the pages show "--" instead of an invented date.
        QTest::newRow("expiry missing") << QJsonObject{} << "expiresAt" << QJsonValue();
        QTest::newRow("expiry no date") << QJsonObject{{"expireTime", "soon"}} << "expiresAt" << QJsonValue();
        QTest::newRow("expiry number") << QJsonObject{{"expireTime", 1700000000}} << "expiresAt" << QJsonValue();
        QTest::newRow("expiry utc") << QJsonObject{{"expireTime", "2026-03-01T08:00:00Z"}} << "expiresAt"
                                    << json::dateTimeValue(utc);
        QTest::newRow("expiry offset") << QJsonObject{{"expireTime", "2026-03-01T16:00:00+08:00"}} << "expiresAt"
                                       << json::dateTimeValue(
                                              QDateTime(QDate(2026, 3, 1), QTime(16, 0), Qt::OffsetFromUTC, 8 * 3600));
        QTest::newRow("allocation text") << QJsonObject{{"allocation", "x"}} << "allocation"
                                         << QJsonValue(QJsonObject{
                                                {"id", 0}, {"ip", ""}, {"ipAlias", ""}, {"port", 0}, {"serverId", ""}});
        QTest::newRow("allocation port text")
            << QJsonObject{{"allocation", QJsonObject{{"port", "25565"}}}} << "allocation/port" << QJsonValue(25565);
        QTest::newRow("nest id fraction")
            << QJsonObject{{"nest", QJsonObject{{"id", 1.25}}}} << "nest/id" << QJsonValue(0);
        QTest::newRow("node limit number")
            << QJsonObject{{"node", QJsonObject{{"memoryMax", 8192}}}} << "node/memoryMax" << QJsonValue("8192");
        QTest::newRow("node list") << QJsonObject{{"node", QJsonArray{1}}} << "node/cpuMax" << QJsonValue("");
        QTest::newRow("egg empty") << QJsonObject{{"egg", QJsonObject{}}} << "egg" << QJsonValue();
        QTest::newRow("egg missing") << QJsonObject{} << "egg" << QJsonValue();
        QTest::newRow("egg text") << QJsonObject{{"egg", "x"}} << "egg" << QJsonValue();
        QTest::newRow("egg id text") << QJsonObject{{"egg", QJsonObject{{"id", "12"}}}} << "egg/id" << QJsonValue(12);
        QTest::newRow("egg id word") << QJsonObject{{"egg", QJsonObject{{"id", "x"}, {"name", 5}}}} << "egg/id"
                                     << QJsonValue(0);
        QTest::newRow("egg without id") << QJsonObject{{"egg", QJsonObject{{"name", 5}}}} << "egg/name"
                                        << QJsonValue("5");
        QTest::newRow("egg images") << QJsonObject{{"egg",
                                                    QJsonObject{{"dockerImages", R"({"Java 17":"img:17","n":8})"}}}}
                                    << "egg/dockerImages" << QJsonValue(QJsonObject{{"Java 17", "img:17"}, {"n", "8"}});
        QTest::newRow("egg images null") << QJsonObject{{"egg", QJsonObject{{"id", 1}, {"dockerImages", QJsonValue()}}}}
                                         << "egg/dockerImages" << QJsonValue();
    }
    void readsTolerantly() {
        QFETCH(QJsonObject, input);
        QFETCH(QString, path);
        QFETCH(QJsonValue, expected);
        QJsonValue value = cloudServerView(input);
        for (const QString &key : path.split(QLatin1Char('/')))
            value = value.toObject().value(key);
        if (value.isUndefined())
            value = QJsonValue();
        QVERIFY2(value == expected, qPrintable(jsonText(QJsonObject{{"got", value}, {"want", expected}})));
    }

    void unreadableRuntimeImagesFailTheRecord_data() {
        QTest::addColumn<QJsonValue>("images");
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", "b"}});
        QTest::newRow("list text") << QJsonValue("[1]");
        QTest::newRow("no json") << QJsonValue("abc");
        QTest::newRow("number") << QJsonValue(3);
    }
    void unreadableRuntimeImagesFailTheRecord() {
        QFETCH(QJsonValue, images);
        const QJsonObject input{{"id", "s1"}, {"egg", QJsonObject{{"id", 1}, {"dockerImages", images}}}};
        try {
            CloudServer::fromJson(input);
            QFAIL("no failure");
        } catch (const JsonError &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("dockerImages")));
        }
    }

    void writesItsKeys_data() {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("expected");
        const QJsonObject full{{"id", "s1"}, {"egg", QJsonObject{{"id", 1}}}, {"expireTime", "2026-01-01T00:00:00Z"}};
        QStringList server{
            "id",        "nodeId",        "name",      "status",          "memory",        "disk",
            "io",        "cpu",           "startup",   "allocationLimit", "databaseLimit", "backupLimit",
            "expiresAt", "autoRenew",     "state",     "allocation",      "nest",          "expireDay",
            "addrPort",  "installStatus", "cycleName", "image",           "sftpUsername",  "serverCycleId",
            "egg",       "node"};
        server.sort();
        QTest::newRow("server") << sortedCloudKeys(CloudServer::fromJson(full)->toJson()) << server;
        QTest::newRow("allocation") << sortedCloudKeys(Allocation().toJson())
                                    << QStringList{"id", "ip", "ipAlias", "port", "serverId"};
        QTest::newRow("nest") << sortedCloudKeys(NestInfo().toJson()) << QStringList{"description", "id", "image"};
        QTest::newRow("node without name")
            << sortedCloudKeys(Node().toJson())
            << QStringList{"backupsMax", "cpuMax", "dbMax", "diskMax", "id", "memoryMax", "portMax"};
        QTest::newRow("egg") << sortedCloudKeys(EggInfo().toJson()) << QStringList{"dockerImages", "id", "name"};
    }
    void writesItsKeys() {
        QFETCH(QStringList, written);
        QFETCH(QStringList, expected);
        QCOMPARE(written, expected);
    }

    void writesTheExpiryUnderItsOwnKey() {
        const auto server = CloudServer::fromJson({{"expireTime", "2026-01-02T03:04:05Z"}, {"packageType", "egg"}});
        const QJsonObject written = server->toJson();
        QCOMPARE(QDateTime::fromString(written.value("expiresAt").toString(), Qt::ISODateWithMs),
                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QVERIFY(!written.contains("expireTime"));
        QVERIFY(!written.contains("packageType"));
        // The live fields start empty.
        QVERIFY(!server->isAuthenticated);
        QVERIFY(!server->runningStatus && !server->uptime && !server->cpuAbsolute);
    }

    void debugTexts() {
        const auto server = CloudServer::fromJson(
            {{"id", "s1"}, {"memory", 1536}, {"disk", 512}, {"node", QJsonObject{{"id", "n1"}, {"cpuMax", 400}}}});
        QCOMPARE(server->toString(),
                 QStringLiteral("CloudServer(id: s1, nodeId: , name: , status: null, memory: 1.5 GB, disk: 512 MB, "
                                "addrPort: , cycleName: , image: , sftpUsername: , serverCycleId: , packageType: , "
                                "eggId: , integrationId: , node: Node(id: n1, cpuMax: 400, memoryMax: , diskMax: , "
                                "portMax: , dbMax: , backupsMax: ))"));
        QCOMPARE(Allocation::fromJson({{"ipAlias", "127.0.0.2"}, {"port", 25565}}).toString(),
                 QStringLiteral("Allocation(ipAlias: 127.0.0.2, port: 25565)"));
        QCOMPARE(NestInfo::fromJson({{"id", 3}, {"description", "沙盒"}}).toString(),
                 QStringLiteral("NestInfo(id: 3, description: 沙盒)"));
    }

    // Title and colour as the pages resolve them. running: undefined = never set, null = set to nothing.
    void resolvesTitlesAndColours_data() {
        QTest::addColumn<QJsonObject>("rest");
        QTest::addColumn<QJsonValue>("running");
        QTest::addColumn<QString>("status"); // empty: setStatus not called
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("statusTitle");
        QTest::addColumn<QString>("displayTitle");
        QTest::addColumn<quint32>("colour");
        const QJsonObject normal{{"state", "normal"}};
        const QJsonValue never(QJsonValue::Undefined);
        const quint32 green = 0xFF4CAF50, red = 0xFFE53935, yellow = 0xFFFFEB3B, orange = 0xFFFF9800, grey = 0xFF757575;
        QTest::newRow("listed, normal") << normal << never << "" << false << "已停止"
                                        << "已停止" << grey;
        QTest::newRow("listed, expired") << QJsonObject{{"state", "expire"}} << never << "" << false << "未知"
                                         << "未知" << grey;
        QTest::newRow("listed, status") << QJsonObject{{"state", "normal"}, {"status", "installing"}} << never << ""
                                        << false << "安装中"
                                        << "安装中" << grey;
        QTest::newRow("listed, status error") << QJsonObject{{"status", "error"}} << never << "" << false << "错误"
                                              << "错误" << grey;
        QTest::newRow("running") << normal << QJsonValue("running") << "" << false << "运行中"
                                 << "运行中" << green;
        QTest::newRow("offline") << normal << QJsonValue("offline") << "" << false << "已停止"
                                 << "已停止" << red;
        QTest::newRow("stopping") << normal << QJsonValue("stopping") << "" << false << "停止中"
                                  << "停止中" << red;
        QTest::newRow("starting") << normal << QJsonValue("starting") << "" << false << "启动中"
                                  << "启动中" << yellow;
        QTest::newRow("connecting") << normal << QJsonValue("connecting") << "" << false << "正在连接"
                                    << "正在连接" << grey;
        QTest::newRow("error") << normal << QJsonValue("error") << "" << false << "无法连接，我们正在修复中..."
                               << "无法连接，我们正在修复中..." << red;
        QTest::newRow("other running") << normal << QJsonValue("paused") << "" << false << "未知"
                                       << "未知" << grey;
        QTest::newRow("running cleared") << normal << QJsonValue() << "" << false << "已停止"
                                         << "已停止" << grey;
        QTest::newRow("installing") << normal << never << "installing" << false << "安装中"
                                    << "安装中" << orange;
        QTest::newRow("restore") << normal << never << "restore" << false << "回档中"
                                 << "回档中" << yellow;
        QTest::newRow("other status") << normal << never << "x" << false << "未知"
                                      << "未知" << grey;
        // The label comes from the status, the colour from the running state.
        QTest::newRow("expired while running") << normal << QJsonValue("running") << "suspended" << false << "运行中"
                                               << "已过期" << green;
        QTest::newRow("installing, no running") << normal << QJsonValue() << "installing" << false << "安装中"
                                                << "安装中" << orange;
        QTest::newRow("status cleared") << normal << QJsonValue("running") << "installing" << true << "运行中"
                                        << "运行中" << green;
        QTest::newRow("cleared to state") << normal << never << "restore" << true << "已停止"
                                          << "已停止" << grey;
    }
    void resolvesTitlesAndColours() {
        QFETCH(QJsonObject, rest);
        QFETCH(QJsonValue, running);
        QFETCH(QString, status);
        QFETCH(bool, cleared);
        QFETCH(QString, statusTitle);
        QFETCH(QString, displayTitle);
        QFETCH(quint32, colour);
        const auto server = CloudServer::fromJson(rest);
        if (!status.isEmpty())
            server->setStatus(status);
        if (running.isString())
            server->setRunningStatus(running.toString());
        else if (running.isNull())
            server->setRunningStatus(std::nullopt);
        if (cleared)
            server->clearStatus();
        QCOMPARE(server->getStatusTitle(), statusTitle);
        QCOMPARE(server->getDisplayStatusTitle(), displayTitle);
        QCOMPARE(server->displayColor().rgba(), colour);
        QCOMPARE(server->runningStatusColor().has_value(), running.isString());
        QCOMPARE(server->statusColor().has_value(), !status.isEmpty() && !cleared);
        QCOMPARE(server->runningStatusLabel.has_value(), running.isString());
        if (cleared)
            QVERIFY(!server->status && !server->statusLabel && !server->installStatus);
    }
};

KIVO_TEST(TestCloudServerRecord)
#include "test_cloud_server_record.moc"
