#include "api_test_bed.h"
#include "core/services/log_capture.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/cloud/servers_api.h"
#include "api/path_segment.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {
// Each operation's result as text, so one table covers operations of every result type.
using ServersCall = std::function<QCoro::Task<QString>(ServersApi)>;

// An id with a blank, an encoded slash, a query mark, a fragment mark and a non-ASCII letter: it reaches the
// server unchanged only when it travels as one encoded segment.
const QString kOddId = QStringLiteral("s 1%2F?#é");

template <typename T> QString countOf(const QList<T> &items) { return QString::number(items.size()); }

QString serversCallKey(const QString &method, const QString &path) { return method + QLatin1Char(' ') + path; }
} // namespace

Q_DECLARE_METATYPE(ServersCall)

// The REST client of rented servers against the fake API server.
class TestServersApi : public QObject, ApiTestBed {
    Q_OBJECT

    // The operation named as its row, with fixed arguments.
    static ServersCall call(const QString &name) {
        static const QHash<QString, ServersCall> calls{
            {"getMyServers",
             [](ServersApi a) -> QCoro::Task<QString> { co_return countOf(co_await a.getMyServers()); }},
            {"getWebsocket",
             [](ServersApi a) -> QCoro::Task<QString> { co_return (co_await a.getWebsocket(kOddId)).socket; }},
            {"renameServer",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.renameServer("s1", "新名字");
                 co_return QString();
             }},
            {"updateAutoRenew",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.updateAutoRenew("s1", 1);
                 co_return QString();
             }},
            {"updateDockerImage",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.updateDockerImage("s1", "img:17");
                 co_return QString();
             }},
            {"getStartupVariables",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_return QString::number((co_await a.getStartupVariables(kOddId)).size());
             }},
            {"updateStartup",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.updateStartup("s1", "VERSION", "1.20");
                 co_return QString();
             }},
            {"reinstallServer",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.reinstallServer(kOddId);
                 co_return QString();
             }},
            {"getFilesList",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_return countOf(co_await a.getFilesList("s1", "/world a&b"));
             }},
            {"getUploadFileUrl",
             [](ServersApi a) -> QCoro::Task<QString> { co_return co_await a.getUploadFileUrl(kOddId); }},
            {"getDownloadFileUrl",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_return co_await a.getDownloadFileUrl("s1", "/logs/a+b.log");
             }},
            {"previewFile",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_return co_await a.previewFile("s1", "/server.properties");
             }},
            {"saveFile",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.saveFile("s1", "/a.txt", "x=1\n");
                 co_return QString();
             }},
            {"createFolder",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.createFolder("s1", "/", "plugins");
                 co_return QString();
             }},
            {"deleteFiles",
             [](ServersApi a) -> QCoro::Task<QString> {
                 const QStringList files{"a.log", "b.log"};
                 co_await a.deleteFiles("s1", "/logs", files);
                 co_return QString();
             }},
            {"moveFiles",
             [](ServersApi a) -> QCoro::Task<QString> {
                 const QList<FileMove> moves{{"a.txt", "b.txt"}, {"c", "d/c"}};
                 co_await a.moveFiles("s1", "/", moves);
                 co_return QString();
             }},
            {"copyFile",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.copyFile("s1", "/a.txt");
                 co_return QString();
             }},
            {"compressFiles",
             [](ServersApi a) -> QCoro::Task<QString> {
                 const QStringList files{"world"};
                 co_await a.compressFiles("s1", "/", files);
                 co_return QString();
             }},
            {"decompressFile",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.decompressFile("s1", "/", "world.zip");
                 co_return QString();
             }},
            {"getNetworks",
             [](ServersApi a) -> QCoro::Task<QString> { co_return countOf(co_await a.getNetworks(kOddId)); }},
            {"setDefaultNetwork",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.setDefaultNetwork("s1", 7);
                 co_return QString();
             }},
            {"updateNetworkNotes",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.updateNetworkNotes("s1", 7, "游戏端口");
                 co_return QString();
             }},
            {"getBackups",
             [](ServersApi a) -> QCoro::Task<QString> { co_return countOf(co_await a.getBackups(kOddId)); }},
            {"createBackup",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.createBackup("s1", "周备份", true, std::nullopt);
                 co_return QString();
             }},
            {"createBackupIgnoring",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.createBackup("s1", "b", false, QStringLiteral("logs\ncache"));
                 co_return QString();
             }},
            {"deleteBackup",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.deleteBackup(kOddId, "u/1");
                 co_return QString();
             }},
            {"toggleBackupLock",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.toggleBackupLock(kOddId, "u1");
                 co_return QString();
             }},
            {"getBackupDownloadUrl",
             [](ServersApi a) -> QCoro::Task<QString> { co_return co_await a.getBackupDownloadUrl(kOddId, "u1"); }},
            {"restoreBackup",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.restoreBackup("s1", "u1", true);
                 co_return QString();
             }},
            {"getDatabases",
             [](ServersApi a) -> QCoro::Task<QString> { co_return countOf(co_await a.getDatabases(kOddId)); }},
            {"createDatabase",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_return (co_await a.createDatabase("s1", "world", "%")).id;
             }},
            {"resetDatabasePassword",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.resetDatabasePassword(kOddId, "d1");
                 co_return QString();
             }},
            {"deleteDatabase",
             [](ServersApi a) -> QCoro::Task<QString> {
                 co_await a.deleteDatabase(kOddId, "d?1");
                 co_return QString();
             }},
        };
        Q_ASSERT(calls.contains(name));
        return calls.value(name);
    }

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    // Every operation: its method, its path (ids as one segment each), its body or query, and its result.
    void sendsEachOperation_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("sent"); // the JSON body of a POST, or the query items of a GET as an object
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<QString>("result");
        const QJsonValue noBody(QJsonValue::Undefined);
        const QJsonObject noQuery;
        const QJsonObject empty;
        const QJsonValue list(QJsonArray{QJsonObject{}});
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        row("getMyServers") << "GET"
                            << "/servers/getMyServers" << QJsonValue(noQuery)
                            << QJsonValue(QJsonArray{QJsonObject{{"id", "s1"}}, QJsonObject{{"id", 2}}}) << "2";
        row("getWebsocket") << "GET"
                            << "/servers/getWebsocket/" + kOddId << QJsonValue(noQuery)
                            << QJsonValue(QJsonObject{{"socket", "ws://127.0.0.1:1/c"}, {"token", "t"}})
                            << "ws://127.0.0.1:1/c";
        row("renameServer") << "POST"
                            << "/servers/renameServer"
                            << QJsonValue(QJsonObject{{"serverId", "s1"}, {"name", "新名字"}}) << noBody << "";
        row("updateAutoRenew") << "POST"
                               << "/servers/updateAutoRenew"
                               << QJsonValue(QJsonObject{{"serverId", "s1"}, {"autoRenew", 1}}) << noBody << "";
        row("updateDockerImage") << "POST"
                                 << "/servers/updateDockerImage"
                                 << QJsonValue(QJsonObject{{"serverId", "s1"}, {"dockerImage", "img:17"}}) << noBody
                                 << "";
        row("getStartupVariables") << "GET"
                                   << "/servers/getStartup/" + kOddId << QJsonValue(noQuery) << list << "1";
        row("updateStartup") << "POST"
                             << "/servers/updateStartup"
                             << QJsonValue(QJsonObject{{"serverId", "s1"}, {"key", "VERSION"}, {"value", "1.20"}})
                             << noBody << "";
        row("reinstallServer") << "POST"
                               << "/servers/reinstall/" + kOddId << QJsonValue(empty) << noBody << "";
        row("getFilesList") << "GET"
                            << "/servers/files/getFilesList"
                            << QJsonValue(QJsonObject{{"serverId", "s1"}, {"path", "/world a&b"}}) << list << "1";
        row("getUploadFileUrl") << "GET"
                                << "/servers/files/getUploadFile/" + kOddId << QJsonValue(noQuery)
                                << QJsonValue("http://127.0.0.1:1/up") << "http://127.0.0.1:1/up";
        row("getDownloadFileUrl") << "GET"
                                  << "/servers/files/download"
                                  << QJsonValue(QJsonObject{{"serverId", "s1"}, {"file", "/logs/a+b.log"}})
                                  << QJsonValue("http://127.0.0.1:1/d") << "http://127.0.0.1:1/d";
        row("previewFile") << "GET"
                           << "/servers/files/previewFile"
                           << QJsonValue(QJsonObject{{"serverId", "s1"}, {"file", "/server.properties"}})
                           << QJsonValue("motd=hi") << "motd=hi";
        row("saveFile") << "POST"
                        << "/servers/files/saveFile"
                        << QJsonValue(QJsonObject{{"serverId", "s1"}, {"file", "/a.txt"}, {"content", "x=1\n"}})
                        << noBody << "";
        row("createFolder") << "POST"
                            << "/servers/files/createFolder"
                            << QJsonValue(QJsonObject{{"serverId", "s1"}, {"path", "/"}, {"folderName", "plugins"}})
                            << noBody << "";
        row("deleteFiles") << "POST"
                           << "/servers/files/deleteFile"
                           << QJsonValue(QJsonObject{
                                  {"serverId", "s1"}, {"path", "/logs"}, {"files", QJsonArray{"a.log", "b.log"}}})
                           << noBody << "";
        row("moveFiles") << "POST"
                         << "/servers/files/renameFile"
                         << QJsonValue(QJsonObject{{"serverId", "s1"},
                                                   {"path", "/"},
                                                   {"files", QJsonArray{QJsonObject{{"from", "a.txt"}, {"to", "b.txt"}},
                                                                        QJsonObject{{"from", "c"}, {"to", "d/c"}}}}})
                         << noBody << "";
        row("copyFile") << "POST"
                        << "/servers/files/copy" << QJsonValue(QJsonObject{{"serverId", "s1"}, {"file", "/a.txt"}})
                        << noBody << "";
        row("compressFiles") << "POST"
                             << "/servers/files/compress"
                             << QJsonValue(
                                    QJsonObject{{"serverId", "s1"}, {"path", "/"}, {"files", QJsonArray{"world"}}})
                             << noBody << "";
        row("decompressFile") << "POST"
                              << "/servers/files/decompress"
                              << QJsonValue(QJsonObject{{"serverId", "s1"}, {"path", "/"}, {"file", "world.zip"}})
                              << noBody << "";
        row("getNetworks") << "GET"
                           << "/servers/getNetWorks/" + kOddId << QJsonValue(noQuery) << list << "1";
        row("setDefaultNetwork") << "POST"
                                 << "/servers/netWorks/primary"
                                 << QJsonValue(QJsonObject{{"serverId", "s1"}, {"networkId", 7}}) << noBody << "";
        row("updateNetworkNotes") << "POST"
                                  << "/servers/netWorks/setNote"
                                  << QJsonValue(
                                         QJsonObject{{"serverId", "s1"}, {"networkId", 7}, {"notes", "游戏端口"}})
                                  << noBody << "";
        row("getBackups") << "GET"
                          << "/servers/backups/getBackups/" + kOddId << QJsonValue(noQuery) << list << "1";
        row("createBackup") << "POST"
                            << "/servers/netWorks/create"
                            << QJsonValue(QJsonObject{{"serverId", "s1"},
                                                      {"name", "周备份"},
                                                      {"isLocked", true},
                                                      {"ignored", QJsonValue()}})
                            << noBody << "";
        row("createBackupIgnoring") << "POST"
                                    << "/servers/netWorks/create"
                                    << QJsonValue(QJsonObject{{"serverId", "s1"},
                                                              {"name", "b"},
                                                              {"isLocked", false},
                                                              {"ignored", "logs\ncache"}})
                                    << noBody << "";
        row("deleteBackup") << "POST"
                            << "/servers/backups/delete/" + kOddId + "/u/1" << QJsonValue(empty) << noBody << "";
        row("toggleBackupLock") << "POST"
                                << "/servers/backups/lock/" + kOddId + "/u1" << QJsonValue(empty) << noBody << "";
        row("getBackupDownloadUrl") << "GET"
                                    << "/servers/backups/download/" + kOddId + "/u1" << QJsonValue(noQuery)
                                    << QJsonValue(20240501) << "20240501";
        row("restoreBackup") << "POST"
                             << "/servers/backups/restore"
                             << QJsonValue(QJsonObject{{"serverId", "s1"}, {"uuid", "u1"}, {"truncate", true}})
                             << noBody << "";
        row("getDatabases") << "GET"
                            << "/servers/databases/getDatabases/" + kOddId << QJsonValue(noQuery) << list << "1";
        row("createDatabase") << "POST"
                              << "/servers/databases/create"
                              << QJsonValue(QJsonObject{{"serverId", "s1"}, {"database", "world"}, {"remote", "%"}})
                              << QJsonValue(QJsonObject{{"id", "d9"}}) << "d9";
        row("resetDatabasePassword") << "POST"
                                     << "/servers/databases/password/" + kOddId + "/d1" << QJsonValue(empty) << noBody
                                     << "";
        row("deleteDatabase") << "POST"
                              << "/servers/databases/delete/" + kOddId + "/d?1" << QJsonValue(empty) << noBody << "";
    }
    void sendsEachOperation() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonValue, sent);
        QFETCH(QJsonValue, reply);
        QFETCH(QString, result);
        server->setFallback([reply](const RecordedRequest &) { return FakeReply::ok(reply); });
        QCOMPARE(await(call(QString::fromLatin1(QTest::currentDataTag()))(ServersApi(*api))), result);
        const QList<RecordedRequest> requests = server->requests();
        QCOMPARE(requests.size(), 1);
        const RecordedRequest &request = requests.first();
        // The fake server decodes the path once: an id reads back unchanged only if it was one encoded segment.
        QCOMPARE(serversCallKey(request.method, request.path), serversCallKey(method, path));
        if (method == QLatin1String("POST")) {
            QCOMPARE(request.json(), sent);
        } else {
            QJsonObject query;
            for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
                query.insert(key, value);
            QCOMPARE(QJsonValue(query), sent);
        }
        QVERIFY(toasts->toasts.isEmpty());
    }

    // A reply of the wrong shape fails with a conversion error that nobody has shown; a reply without body
    // is never read as a text.
    void convertsReplies_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("result");
        const QJsonValue noBody(QJsonValue::Undefined);
        const auto row = [](const char *name, const char *operation) -> QTestData & {
            return QTest::newRow(name) << QString::fromLatin1(operation);
        };
        row("servers: object", "getMyServers") << QJsonValue(QJsonObject{}) << true << "";
        row("servers: no body", "getMyServers") << noBody << true << "";
        row("servers: element no object", "getMyServers") << QJsonValue(QJsonArray{QJsonObject{}, 1}) << true << "";
        row("servers: unreadable images", "getMyServers")
            << QJsonValue(QJsonArray{QJsonObject{{"egg", QJsonObject{{"dockerImages", QJsonObject{}}}}}}) << true << "";
        row("servers: tolerant elements", "getMyServers")
            << QJsonValue(QJsonArray{QJsonObject{{"memory", "x"}}, QJsonObject{}}) << false << "2";
        row("files: size as text", "getFilesList")
            << QJsonValue(QJsonArray{QJsonObject{{"basename", "a"}}, QJsonObject{{"file_size", "12"}}}) << true << "";
        row("ports: port as text", "getNetworks") << QJsonValue(QJsonArray{QJsonObject{{"port", "1"}}}) << true << "";
        row("backups: no date", "getBackups") << QJsonValue(QJsonArray{QJsonObject{{"created_at", "x"}}}) << true << "";
        row("databases: text", "getDatabases") << QJsonValue("x") << true << "";
        row("ticket: text", "getWebsocket") << QJsonValue("ws://127.0.0.1:1") << true << "";
        row("ticket: no body", "getWebsocket") << noBody << true << "";
        row("new database: no body", "createDatabase") << noBody << true << "";
        row("new database: id number", "createDatabase") << QJsonValue(QJsonObject{{"id", 5}}) << true << "";
        row("variables: object", "getStartupVariables") << QJsonValue(QJsonObject{{"a", 1}}) << false << "0";
        row("variables: no body", "getStartupVariables") << noBody << false << "0";
        row("preview: no body", "previewFile") << noBody << false << "";
        row("preview: false", "previewFile") << QJsonValue(false) << false << "";
        row("preview: number", "previewFile") << QJsonValue(12) << false << "12";
        row("preview: fraction", "previewFile") << QJsonValue(1.5) << false << "1.5";
        row("preview: object", "previewFile") << QJsonValue(QJsonObject{}) << true << "";
        row("download: no body", "getDownloadFileUrl") << noBody << true << "";
        row("download: true", "getDownloadFileUrl") << QJsonValue(true) << true << "";
        row("download: list", "getDownloadFileUrl") << QJsonValue(QJsonArray{"x"}) << true << "";
        row("download: number", "getDownloadFileUrl") << QJsonValue(12) << false << "12";
        row("backup download: no body", "getBackupDownloadUrl") << noBody << true << "";
        row("backup download: object", "getBackupDownloadUrl") << QJsonValue(QJsonObject{}) << true << "";
        row("upload: number", "getUploadFileUrl") << QJsonValue(12) << true << "";
        row("upload: no body", "getUploadFileUrl") << noBody << true << "";
    }
    void convertsReplies() {
        QFETCH(QString, operation);
        QFETCH(QJsonValue, reply);
        QFETCH(bool, fails);
        QFETCH(QString, result);
        server->setFallback([reply](const RecordedRequest &) { return FakeReply::ok(reply); });
        if (fails)
            QVERIFY(awaitFailure<PayloadError>(call(operation)(ServersApi(*api))));
        else
            QCOMPARE(await(call(operation)(ServersApi(*api))), result);
        QVERIFY(toasts->toasts.isEmpty());
    }

    void refusalsToastAndFail() {
        server->setReply("GET", "/servers/getMyServers", FakeReply::fail(500, QStringLiteral("服务器繁忙")));
        QCOMPARE(awaitFailure<ApiException>(ServersApi(*api).getMyServers()), QStringLiteral("服务器繁忙"));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"服务器繁忙"});
        toasts->toasts.clear();
        QCOMPARE(awaitFailure<ApiException>(ServersApi(*api).quiet().getMyServers()), QStringLiteral("服务器繁忙"));
        QVERIFY(toasts->toasts.isEmpty());
    }

    // "." and ".." cannot be one segment: refused before anything is sent.
    void dotIdsAreRefused_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << ".";
        QTest::newRow("dots") << "..";
    }
    void dotIdsAreRefused() {
        QFETCH(QString, id);
        QVERIFY(awaitFailure<ApiException>(ServersApi(*api).getWebsocket(id)));
        QVERIFY(awaitFailure<ApiException>(ServersApi(*api).deleteBackup("s1", id)));
        QCOMPARE(toasts->texts(ToastType::error).size(), 2);
        QVERIFY(server->requests().isEmpty());
        QVERIFY_THROWS_EXCEPTION(ApiException, pathSegment(id));
        QCOMPARE(pathSegment(QStringLiteral("a/b c.d")), QStringLiteral("a%2Fb%20c.d"));
    }

    void ticketNeverReachesTheDebugOutput() {
        const QString token = QStringLiteral("SECRETtok-0123456789");
        server->setReply("GET", "/servers/getWebsocket/s1",
                         FakeReply::ok(QJsonObject{{"socket", "ws://127.0.0.1:1/console"}, {"token", token}}));
        LogCapture log;
        QCOMPARE(await(ServersApi(*api).getWebsocket("s1")).token, token);
        server->setReply("GET", "/servers/getWebsocket/s2", FakeReply::fail(500, token));
        QVERIFY(awaitFailure<ApiException>(ServersApi(*api).quiet().getWebsocket("s2")));
        for (const QString &line : LogCapture::lines())
            QVERIFY2(!line.contains(QStringLiteral("SECRET")), qPrintable(line));
    }
};

KIVO_TEST(TestServersApi)
#include "test_servers_api.moc"
