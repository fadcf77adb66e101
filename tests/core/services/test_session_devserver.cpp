#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/user/user_api.h"
#include "services/api_service.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// Signs in against the real development server, started from the build tree on a free port.
class TestSessionDevServer : public QObject {
    Q_OBJECT

    QProcess devServer;
    QString origin;
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        const QString program = QCoreApplication::applicationDirPath() + "/../tools/devserver/kivo-devserver";
        if (!QFileInfo::exists(program))
            QSKIP("the development server is not built");
        devServer.start(program, {"--port", "0"});
        QVERIFY(devServer.waitForStarted());
        QByteArray output;
        static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += devServer.readAllStandardOutput(), listening.match(QString::fromUtf8(output)).hasMatch()),
            20000);
        origin = listening.match(QString::fromUtf8(output)).captured(1);
    }
    void cleanupTestCase() {
        if (devServer.state() != QProcess::NotRunning) {
            devServer.kill();
            devServer.waitForFinished();
        }
    }

    void signInReadAndSignOut() {
        RecordingToasts toasts;
        ApiService api(origin + "/api");
        ApiService devTools(origin);
        SecretStore secrets(std::make_unique<MemorySecretBackend>());
        Preferences preferences(dir.filePath("prefs.ini"));
        UserService users(api, secrets, preferences);
        WebSocketService socket(QString(origin).replace("http://", "ws://") + "/ws", users);
        users.setWebSocketService(&socket);
        UserApi account(api);

        const auto payload = await(account.pwdLogin("13800138000", "kivo1234"));
        await(users.saveUserInfo(payload));
        QVERIFY(users.isLoggedIn());
        QCOMPARE(users.getUserId(), std::optional<QString>("10001"));
        await(users.updateUserInfo());
        QCOMPARE(users.getCurrentUser()->nickname, QStringLiteral("柯沃玩家"));

        // The server lets the WebSocket in only with the session's token, then pushes on request.
        QTRY_VERIFY(socket.isConnected());
        QList<QJsonObject> pushes;
        socket.addListener("game_hall_change", [&](const QJsonObject &body) { pushes << body; });
        const QJsonObject frame{{"type", "game_hall_change"}, {"body", QJsonObject{{"gameId", "g1"}}}};
        QCOMPARE(await(devTools.post("/dev/push", frame)).toObject().value("clients").toInt(), 1);
        QTRY_COMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first(), (QJsonObject{{"gameId", "g1"}}));

        const auto profile = await(account.getUserInfo("20001"));
        QCOMPARE(profile.userInfo.nickname, QStringLiteral("夜猫子"));
        QCOMPARE(profile.userInfo.phone, QString());
        QCOMPARE(await(account.searchUser(QStringLiteral("方块"))).size(), 1);
        QCOMPARE(await(account.getSonUsers(PaginationParams{1, 10})).list.size(), 2);
        QCOMPARE(await(account.getInviteInfo()).value("rebate").toString(), QStringLiteral("15.70"));
        await(account.saveInfo(QStringLiteral("新昵称"), "", "", "", {"b-early"}));
        await(users.updateUserInfo());
        QCOMPARE(users.getCurrentUser()->nickname, QStringLiteral("新昵称"));

        await(account.logout());
        await(users.logout());
        QVERIFY(!users.isLoggedIn());
        QTRY_VERIFY(!socket.hasChannel());
        QVERIFY(toasts.toasts.isEmpty());
    }
};

KIVO_TEST(TestSessionDevServer)
#include "test_session_devserver.moc"
