#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "platform/engine_programs.h"
#include "platform/join_environment.h"
#include "services/core_services.h"
#include "services/game/game_join_check_service.h"
#include "services/memory_secret_backend.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kGameJoinCheckServiceRoom = QStringLiteral("room-7");

struct FakeEnvironment : platform::JoinEnvironment {
    bool elevated = true;
    bool blocks = false;
    bool launches = true;
    bool allowSucceeds = true;
    int restarts = 0;
    int allowed = 0;
    std::function<void()> onRestart;
    bool isElevated() override { return elevated; }
    bool restartElevated() override {
        ++restarts;
        if (onRestart)
            onRestart();
        return launches;
    }
    bool firewallBlocksRoomNetwork() override { return blocks; }
    QCoro::Task<bool> allowRoomNetwork() override {
        ++allowed;
        co_return allowSucceeds;
    }
};

// Answers every question with `answer`, running the confirm action as the dialog does.
class AnsweringScreen : public GameOnlineScreen {
public:
    bool isMounted() const override { return true; }
    void openLoading() override { ++opened; }
    void closeLoading() override { ++closed; }
    void showNotice(QString, QString, NoticeIcon, std::function<QCoro::Task<void>()>) override { ++notices; }
    QCoro::Task<bool> askConfirm(QString title, QString content,
                                 std::function<QCoro::Task<void>()> onConfirm) override {
        questions.append({title, content});
        if (!answer)
            co_return false;
        auto confirming = onConfirm();
        co_await confirming;
        ++answered;
        co_return true;
    }
    bool answer = false;
    int opened = 0;
    int closed = 0;
    int notices = 0;
    int answered = 0;
    QList<QPair<QString, QString>> questions;
};

} // namespace

// The join's elevation and firewall steps over a stand-in of the system, with the engine they belong to.
class TestGameJoinCheckService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<CoreServices> core;
    FakeEnvironment environment;
    AnsweringScreen screen;
    QStringList steps;

    GameOnlineService &engine() { return core->gameOnline; }

    // A node configuration without "planet": a join that gets past the firewall fails at its next step.
    QCoro::Task<bool> join() {
        return engine().initialize(kGameJoinCheckServiceRoom, QJsonObject{}, QStringLiteral("n1"), std::nullopt);
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        server->setReply("GET", "/gameRooms/initGameRooms", FakeReply::ok());
        server->setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::ok());
        toasts = std::make_unique<RecordingToasts>();
        environment = FakeEnvironment();
        screen = AnsweringScreen();
        steps.clear();
        CoreServiceOptions options;
        options.apiBaseUrl = server->baseUrl();
        options.webSocketUrl = server->wsUrl();
        options.preferencesFile = dir->filePath(QStringLiteral("prefs.ini"));
        options.secretBackend = std::make_unique<MemorySecretBackend>();
        options.appVersion = QStringLiteral("1.0.0");
        platform::EnginePaths paths;
        paths.assetFolder = dir->filePath(QStringLiteral("assets"));
        paths.nodeProgram = dir->filePath(QStringLiteral("assets/node"));
        paths.relayProgram = dir->filePath(QStringLiteral("assets/relay"));
        paths.dataFolder = dir->filePath(QStringLiteral("data"));
        options.enginePaths = paths;
        options.gameOnline.timings.noticeDelayMs = 0;
        options.joinEnvironment = &environment;
        core = std::make_unique<CoreServices>(std::move(options));
        engine().setScreen(&screen);
        connect(&engine().loadingState(), &GameLoadingState::changed, this,
                [this] { steps.append(engine().loadingState().message()); });
    }

    void cleanup() {
        if (core)
            await(engine().dispose());
        core.reset();
        toasts.reset();
        server.reset();
        dir.reset();
    }

    void firewall_data() {
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("allowSucceeds");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("nothing in the way") << false << false << true << true;
        QTest::newRow("confirmed") << true << true << true << true;
        QTest::newRow("confirmed, the rule not taken") << true << true << false << true;
        QTest::newRow("declined") << true << false << true << false;
    }

    void firewall() {
        QFETCH(bool, blocks);
        QFETCH(bool, answer);
        QFETCH(bool, allowSucceeds);
        QFETCH(bool, goesOn);
        environment.blocks = blocks;
        environment.allowSucceeds = allowSucceeds;
        screen.answer = answer;

        QVERIFY(!await(join()));

        using Question = QPair<QString, QString>;
        const QList<Question> asked =
            blocks ? QList<Question>{{QStringLiteral("防火墙提示"),
                                      QStringLiteral("检测到Windows防火墙已开启，这会导致无法成功联机。"
                                                     "是否允许房间网络通过防火墙？")}}
                   : QList<Question>{};
        QCOMPARE(screen.questions, asked);
        QCOMPARE(environment.allowed, blocks && answer ? 1 : 0);
        QCOMPARE(steps.contains(QStringLiteral("正在初始化...")), goesOn);
        // Either way the overlay that the join opened is closed again.
        QCOMPARE(screen.opened, 1);
        QCOMPARE(screen.closed, 1);
        if (!goesOn) {
            // Declining is no teardown: the join's room stays until the next join or leave.
            QCOMPARE(screen.notices, 0);
            QCOMPARE(engine().gameRoomId(), std::optional<QString>(kGameJoinCheckServiceRoom));
        }
    }

    void notElevatedEndsTheJoinAtOnce() {
        environment.elevated = false;
        QVERIFY(!await(join()));
        QCOMPARE(screen.opened, 0);
        QVERIFY(!engine().gameRoomId());
        QTRY_COMPARE(screen.questions.size(), 1);
        QCOMPARE(screen.questions.first().first, QStringLiteral("权限不足"));
        QCOMPARE(screen.questions.first().second,
                 QStringLiteral("联机需要安装网络适配器，因此需要以管理员身份运行，确定以管理员身份运行吗？"
                                "（右键“柯沃开黑”，选择“以管理员身份运行”可以避免本提示）"));
        QCOMPARE(environment.restarts, 0);
    }

    // The service may go while the confirmed restart waits for the room to be left: the restart then stops there.
    void theServiceGoingWhileTheRestartLeavesTheRoomEndsItThere() {
        // A declined firewall question keeps the join's room, so leaving it has a request to wait for.
        environment.blocks = true;
        QVERIFY(!await(join()));
        QVERIFY(engine().gameRoomId());
        environment.blocks = false;
        // Signed in, so leaving tells the server.
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        core->user.sessionServices() = {};
        await(core->user.saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        Gate leaving;
        server->setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::ok().heldBy(&leaving));
        screen.answer = true;
        const auto quits = std::make_shared<int>(0);
        auto checks = std::make_unique<GameJoinCheckService>(environment, engine(), [quits] { ++*quits; });
        checks->showAdminPrompt();
        QTRY_VERIFY(server->lastRequest("/gameRoomUsers/exitRoom"));
        checks.reset();
        leaving.release();
        QTRY_COMPARE(screen.answered, 1);
        QCOMPARE(environment.restarts, 0);
        QCOMPARE(*quits, 0);
    }

    // Confirming leaves the room before the restart; the client ends only when the restart was launched.
    void adminPrompt_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("launches");
        QTest::addColumn<int>("restarts");
        QTest::addColumn<int>("quits");
        QTest::newRow("declined") << false << true << 0 << 0;
        QTest::newRow("confirmed and launched") << true << true << 1 << 1;
        QTest::newRow("confirmed, the elevation refused") << true << false << 1 << 0;
    }

    void adminPrompt() {
        QFETCH(bool, answer);
        QFETCH(bool, launches);
        QFETCH(int, restarts);
        QFETCH(int, quits);
        // A declined firewall prompt leaves a room behind for the teardown to leave.
        environment.blocks = true;
        QVERIFY(!await(join()));
        QVERIFY(engine().gameRoomId());

        environment.launches = launches;
        std::optional<QString> roomAtRestart = kGameJoinCheckServiceRoom;
        environment.onRestart = [this, &roomAtRestart] { roomAtRestart = engine().gameRoomId(); };
        int quitCalls = 0;
        GameJoinCheckService checks(environment, engine(), [&quitCalls] { ++quitCalls; });
        screen.answer = answer;
        screen.questions.clear();
        checks.showAdminPrompt();
        QTRY_COMPARE(screen.questions.size(), 1);
        if (answer)
            QTRY_COMPARE(screen.answered, 1);
        QCOMPARE(environment.restarts, restarts);
        QCOMPARE(quitCalls, quits);
        if (restarts > 0)
            QCOMPARE(roomAtRestart, std::nullopt);
    }
};

KIVO_TEST(TestGameJoinCheckService)
#include "test_game_join_check_service.moc"
