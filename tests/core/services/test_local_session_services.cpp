#include "fake_api_server.h"
#include "recording_fakes.h"
#include "services/local/user_service_session.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "models/channel/channel_invite_info.h"
#include "models/friend_session.h"
#include "repositories/friend_session_repository.h"
#include "services/api_service.h"
#include "services/local/database_service_desktop.h"
#include "services/local/desktop_platform_service.h"
#include "services/local/http_service.h"
#include "services/local/invitation_presenter.h"
#include "services/local/process_service.h"
#include "services/local/signed_in_user.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/session_services.h"
#include "services/user/user_process_service.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"

#include "platform/process_lister.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "full_disk.h"

#include <sys/stat.h>
#endif

using namespace kivo;
using namespace kivo::test;

namespace {

const QByteArray kLocalSessionServicesSite = "http://127.0.0.1:8787";

class NoProcesses : public platform::ProcessLister {
public:
    QList<platform::PlatformProcess> list() override { return {}; }
};

class CountingPresenter : public InvitationPresenter {
public:
    bool bringToFront() override { return true; }
    bool canPresent() const override { return true; }
    QCoro::Task<Outcome> handOver(QString code, std::chrono::milliseconds, StillWanted) override {
        shown.append(code);
        co_return Outcome{true, QString()};
    }
    QStringList shown;
};

// The status line's code of one request; 0 when nothing answers.
int statusOf(quint16 port, const QByteArray &request) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return 0;
    socket.write(request);
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        closed.wait(5000);
    return socket.readAll().split(' ').value(1).toInt();
}

const QByteArray kInvitationBody =
    R"({"id":"i","channelId":"c","channelSonId":"s","code":"K1","userId":"u","nickname":"n",)"
    R"("headPortrait":"","channelName":"x","channelIcon":"","channelOnlineNum":1,"channelNum":2})";

// The invitation as the web page posts it; `lengths` replaces its one Content-Length line.
QByteArray invitationPost(const QByteArray &lengths = {}) {
    const QByteArray length =
        lengths.isNull() ? "Content-Length: " + QByteArray::number(kInvitationBody.size()) + "\r\n" : lengths;
    return "POST /showChannelInvite HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + kLocalSessionServicesSite +
           "\r\nContent-Type: application/json\r\n" + length + "\r\n" + kInvitationBody;
}

// A conversation cache as an older run left it: the table with the given definition and rows, at a
// schema version. Made through its own connection, closed before the client opens the file.
QByteArray sqliteFile(const QString &path, const QString &createTable, int version, int rows) {
    const QString name = QStringLiteral("seed-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return {};
        QSqlQuery query(db);
        if (!createTable.isEmpty())
            query.exec(createTable);
        query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
        db.transaction();
        for (int i = 0; i < rows; ++i) {
            query.prepare(QStringLiteral("INSERT INTO friend_session (id, type, title, online) VALUES (?, ?, ?, 0)"));
            query.addBindValue(QString::number(i));
            query.addBindValue(QStringLiteral("private"));
            query.addBindValue(QString(200, QLatin1Char('t')));
            query.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(path);
    return bytes;
}

const char *const kCacheTable = "CREATE TABLE friend_session (id TEXT PRIMARY KEY, type TEXT NOT NULL, "
                                "lastMessage TEXT, lastTime TEXT, userId TEXT, title TEXT NOT NULL, picture TEXT, "
                                "userNum TEXT, online INTEGER NOT NULL)";

#ifdef Q_OS_UNIX
// The bits of a file's mode that let other users in.
int othersMode(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 077);
}
#endif

const QByteArray kPreflight =
    "OPTIONS /showChannelInvite HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + kLocalSessionServicesSite + "\r\n\r\n";

} // namespace

class TestLocalSessionServices : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<UserService> users;
    std::unique_ptr<WebSocketService> socket;
    std::unique_ptr<UserServiceSession> session;
    std::unique_ptr<DatabaseServiceDesktop> database;
    NoProcesses lister;
    std::unique_ptr<ProcessService> processes;
    std::unique_ptr<UserProcessService> monitor;
    std::unique_ptr<HttpService> http;
    CountingPresenter presenter;
    std::unique_ptr<Preferences> preferences;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        preferences = std::make_unique<Preferences>(dir->filePath("prefs.ini"));
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        server->setReply("GET", "/sysProcess/getProcess", FakeReply::ok(QJsonArray{}));
        server->setReply("POST", "/userProcess/subProcess", FakeReply::ok());
        api = std::make_unique<ApiService>(server->baseUrl());
        secrets = std::make_unique<SecretStore>(std::make_unique<MemorySecretBackend>());
        users = std::make_unique<UserService>(*api, *secrets, *preferences);
        socket = std::make_unique<WebSocketService>(server->wsUrl(), *users);
        users->setWebSocketService(socket.get());
        session = std::make_unique<UserServiceSession>(*users);

        database = std::make_unique<DatabaseServiceDesktop>(*session);
        database->setFolder(dir->filePath("kivo_db"));
        processes = std::make_unique<ProcessService>(&lister);
        monitor = std::make_unique<UserProcessService>(*api, processes.get(), *session);
        http = std::make_unique<HttpService>(0, *session);
        http->setAllowedOrigin(QString::fromUtf8(kLocalSessionServicesSite));
        http->setPresenter(&presenter);

        users->sessionServices() = {database.get(), nullptr, monitor.get(), http.get()};
    }
    void cleanup() {
        http.reset();
        monitor.reset();
        database.reset();
        socket.reset();
        users.reset();
        session.reset();
        api.reset();
        server.reset();
        preferences.reset();
        dir.reset();
    }

    void signInStartsAndSignOutStopsEverything() {
        QVERIFY(!http->isRunning());
        QVERIFY(!database->workerStarted());
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));

        QCOMPARE(await(database->openUserId()), std::optional<QString>("10001"));
        QVERIFY(database->workerStarted());
        QVERIFY(QFileInfo::exists(dir->filePath("kivo_db/kivo_db_10001.db")));
        QVERIFY(monitor->isMonitoring());
        QCOMPARE(server->lastRequest("/userProcess/subProcess")->body, QByteArray("[]"));
        const quint16 port = http->serverPort();
        // Ephemeral: a client running on this machine holds the real port.
        QVERIFY(port != 0 && port != HttpService::kClientPort);
        QCOMPARE(statusOf(port, kPreflight), 200);
        QCOMPARE(statusOf(port, invitationPost()), 200);
        QCOMPARE(presenter.shown, QStringList{"K1"});

        await(users->logout());
        QVERIFY(!monitor->isMonitoring());
        QVERIFY(!await(database->openUserId()));
        QCOMPARE(statusOf(port, kPreflight), 0);
    }

    // A cache write that arrives while sign-out closes the database must not open it again.
    void aCacheWriteDuringSignOutOpensNoDatabase() {
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QCOMPARE(await(database->openUserId()), std::optional<QString>("10001"));

        FriendSessionRepository repository(*database);
        FriendSession conversation;
        conversation.id = QStringLiteral("s1");
        conversation.type = QStringLiteral("private");
        conversation.title = QStringLiteral("t");
        const QList<FriendSession> conversations{conversation};
        auto signingOut = users->logout();
        QVERIFY(!users->isLoggedIn());
        auto saving = repository.saveSessions(conversations);
        await(std::move(signingOut));
        await(std::move(saving));

        QVERIFY(!await(database->openUserId()));
        QVERIFY(await(repository.getAllSessions()).isEmpty());
        QVERIFY(!await(database->openUserId()));
    }

    // The cache only mirrors the server: a file that does not read is kept aside and sign-in goes on.
    void anUnreadableCacheIsKeptAsideAndSignInGoesOn_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("keptAside");
        QByteArray noise(8192, Qt::Uninitialized);
        QRandomGenerator generator(20261216);
        for (char &byte : noise)
            byte = char(generator.bounded(256));
        QTemporaryDir seeds;
        const QString seed = seeds.filePath("seed.db");
        const QByteArray whole = sqliteFile(seed, kCacheTable, 1, 400);
        QVERIFY(whole.size() > 16384);
        QTest::newRow("random bytes") << noise << true;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("a good cache") << sqliteFile(seed, kCacheTable, 1, 3) << false;
        QTest::newRow("truncated") << whole.left(whole.size() / 2) << true;
        QTest::newRow("another table of the same name")
            << sqliteFile(seed, "CREATE TABLE friend_session (id INTEGER)", 0, 0) << true;
        QTest::newRow("marked current without the table") << sqliteFile(seed, {}, 1, 0) << true;
        QTest::newRow("marked current with another table")
            << sqliteFile(seed, "CREATE TABLE friend_session (id INTEGER)", 1, 0) << true;
    }
    void anUnreadableCacheIsKeptAsideAndSignInGoesOn() {
        QFETCH(QByteArray, content);
        QFETCH(bool, keptAside);
        QDir().mkpath(dir->filePath("kivo_db"));
        const QString path = dir->filePath("kivo_db/kivo_db_10001.db");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        if (keptAside)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^会话缓存无法读取，已移至 .*kivo_db_10001\\.db\\.broken-"));
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QVERIFY(users->isLoggedIn());
        QCOMPARE(await(database->openUserId()), std::optional<QString>("10001"));

        FriendSessionRepository repository(*database);
        FriendSession conversation;
        conversation.id = QStringLiteral("s1");
        conversation.type = QStringLiteral("private");
        conversation.title = QStringLiteral("t");
        await(repository.saveSessions({conversation}));
        const QList<FriendSession> read = await(repository.getAllSessions());
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().id, QStringLiteral("s1"));

        const QStringList beside = QDir(dir->filePath("kivo_db")).entryList({"kivo_db_10001.db.broken-*"}, QDir::Files);
        QCOMPARE(beside.size(), keptAside ? 1 : 0);
        if (keptAside) {
            QFile kept(dir->filePath("kivo_db/" + beside.first()));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), content);
        }
    }

#ifdef Q_OS_UNIX
    // A full disk is no damaged file: sign-in fails with a text that says what to do, and no try leaves a file.
    void aFullDiskRefusesSignInAndLeavesNothing() {
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool diskFull = false;
            QString text;
            {
                FullDisk full;
                try {
                    await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
                } catch (const DatabaseError &e) {
                    diskFull = e.diskFull();
                    text = QString::fromUtf8(e.what());
                }
            }
            QVERIFY2(diskFull, qPrintable(text));
            QCOMPARE(text, DatabaseError::diskFullText());
            QVERIFY(!users->isLoggedIn());
            QCOMPARE(QDir(dir->filePath("kivo_db")).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        // Once there is room again, sign-in goes on.
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QCOMPARE(await(database->openUserId()), std::optional<QString>("10001"));
    }

    void theCacheIsTheOwnersAlone_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("a new file") << false;
        QTest::newRow("a file an earlier client left readable to all") << true;
    }
    void theCacheIsTheOwnersAlone() {
        QFETCH(bool, existing);
        const QString path = dir->filePath("kivo_db/kivo_db_10001.db");
        if (existing) {
            QDir().mkpath(dir->filePath("kivo_db"));
            QTemporaryDir seeds;
            const QByteArray cache = sqliteFile(seeds.filePath("seed.db"), kCacheTable, 1, 3);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(cache);
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther));
            QCOMPARE(othersMode(path), 044);
        }
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QCOMPARE(await(database->openUserId()), std::optional<QString>("10001"));
        FriendSessionRepository repository(*database);
        // The earlier file is the one in use, its rows kept.
        QCOMPARE(await(repository.getAllSessions()).size(), existing ? 3 : 0);
        QCOMPARE(othersMode(path), 0);
        FriendSession conversation;
        conversation.id = QStringLiteral("s1");
        conversation.type = QStringLiteral("private");
        conversation.title = QStringLiteral("t");
        await(repository.saveSessions({conversation}));
        QCOMPARE(othersMode(path), 0);
    }

    // A folder found where the cache belongs is not the client's file: it is moved aside as it is, its mode and
    // contents untouched, and a fresh cache takes its place.
    void aFolderAtTheCachePathIsMovedAsideUntouched() {
        const QString path = dir->filePath("kivo_db/kivo_db_10001.db");
        QVERIFY(QDir().mkpath(path));
        {
            QFile inside(path + "/note.txt");
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write("mine");
        }
        const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(path, mode));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^会话缓存无法读取，已移至 .*kivo_db_10001\\.db\\.broken-"));
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QCOMPARE(await(database->openUserId()), std::optional<QString>("10001"));

        const QStringList beside = QDir(dir->filePath("kivo_db")).entryList({"kivo_db_10001.db.broken-*"}, QDir::Dirs);
        QCOMPARE(beside.size(), 1);
        const QString kept = dir->filePath("kivo_db/" + beside.first());
        QCOMPARE(QFileInfo(kept).permissions() & 0x7077, mode);
        QFile inside(kept + "/note.txt");
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), QByteArray("mine"));
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(othersMode(path), 0);
    }
#endif

    // Preferences rebuild as the user goes: a file that does not read is kept aside and a new one takes the
    // signed-in user; the file, which holds the phone number, is the owner's alone.
    void anUnreadablePreferencesFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("keptAside");
        QByteArray noise(4096, Qt::Uninitialized);
        QRandomGenerator generator(1216);
        for (char &byte : noise)
            byte = char(generator.bounded(256));
        // QSettings reads stray bytes as keys of its own and writes them back: that file still works.
        QTest::newRow("random bytes") << noise << false;
        QTest::newRow("a section never closed") << QByteArray("[General\nuser_info=x\n") << true;
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("a good file") << QByteArray("[General]\ntheme_type=dark\n") << false;
    }
    void anUnreadablePreferencesFileIsKeptAside() {
        QFETCH(QByteArray, content);
        QFETCH(bool, keptAside);
        const QString path = dir->filePath("Kivo/kivo.conf");
        if (!content.isEmpty()) {
            QDir().mkpath(dir->filePath("Kivo"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.setPermissions(file.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        }
        if (keptAside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^设置文件无法读取，已移至 .*kivo\\.conf\\.broken-"));
        const QString user = R"({"id":"10001","phone":"13800138000"})";
        {
            Preferences stored(path);
            stored.setValue("user_info", user);
        }
        QCOMPARE(Preferences(path).string("user_info"), user);
#ifdef Q_OS_UNIX
        QCOMPARE(othersMode(path), 0);
#endif
        const QStringList beside = QDir(dir->filePath("Kivo")).entryList({"kivo.conf.broken-*"}, QDir::Files);
        QCOMPARE(beside.size(), keptAside ? 1 : 0);
        if (keptAside) {
            QFile kept(dir->filePath("Kivo/" + beside.first()));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), content);
        }
    }

    // Two lengths are refused before anything is read from the body.
    void twoContentLengthsAreRefused_data() {
        QTest::addColumn<QByteArray>("lengths");
        QTest::addColumn<int>("status");
        const QByteArray size = QByteArray::number(kInvitationBody.size());
        QTest::newRow("one") << "Content-Length: " + size + "\r\n" << 200;
        QTest::newRow("two equal") << "Content-Length: " + size + "\r\nContent-Length: " + size + "\r\n" << 400;
        QTest::newRow("the second shorter") << "Content-Length: " + size + "\r\ncontent-length: 2\r\n" << 400;
        QTest::newRow("the first shorter") << "Content-Length: 2\r\nContent-Length: " + size + "\r\n" << 400;
    }
    void twoContentLengthsAreRefused() {
        QFETCH(QByteArray, lengths);
        QFETCH(int, status);
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QVERIFY(http->isRunning());
        const qsizetype shown = presenter.shown.size();
        QCOMPARE(statusOf(http->serverPort(), invitationPost(lengths)), status);
        QCOMPARE(presenter.shown.size() - shown, status == 200 ? 1 : 0);
    }

    void startUpWhileSignedOutStartsNothing() {
        DesktopPlatformService platform;
        platform.setWebSocketStart([]() -> QCoro::Task<void> { co_return; });
        platform.setDatabase(database.get());
        platform.setProcessMonitor(monitor.get());
        platform.setInvitationServer(http.get());
        await(platform.initialize());
        QVERIFY(!QFileInfo::exists(dir->filePath("kivo_db")));
        QVERIFY(!database->workerStarted());
        QVERIFY(!monitor->isMonitoring());
        QVERIFY(!http->isRunning());
        QCOMPARE(server->requests().size(), 0);
    }
};

KIVO_TEST(TestLocalSessionServices)
#include "test_local_session_services.moc"
