#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"

#include "app/main_window.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/game/loading/game_loading_page.h"
#include "platform/engine_programs.h"
#include "services/game/game_join_check_service.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "utils/start_detached.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include <qcoro/qcorosignal.h>

using namespace kivo;
using namespace kivo::test;

namespace {
// Holds a confirm action until the test opens it, so the question can be seen busy meanwhile.
class GameLoadingPageGate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

QCoro::Task<void> passing(GameLoadingPageGate *gate) { co_await qCoro(gate, &GameLoadingPageGate::opened); }

QCoro::Task<void> nothing() { co_return; }

// The toasts, each with whether the join's notice was on the screen when it came.
class ToastsBeforeNotice : public RecordingToasts {
public:
    explicit ToastsBeforeNotice(QWidget *host) : m_host(host) {}
    void showToast(ToastType type, const QString &text) override {
        RecordingToasts::showToast(type, text);
        noticeShown.append(m_host->findChild<ConfirmDialog *>() != nullptr);
    }
    QList<bool> noticeShown;

private:
    QWidget *m_host;
};
} // namespace

// The join's progress overlay, its failure notice and its questions on the main window, saved under
// tests/gallery/.
class TestGameLoadingPage : public QObject {
    Q_OBJECT

    FakeApiServer server;
    AppServicesFixture app;
    std::unique_ptr<MainWindow> window;

    GameLoadingPage *page() const { return app.services->gameOnlineScreen.loadingPage(); }

    void shoot(const QString &name) {
        const QString folder = kivo::test::buildPath(QStringLiteral("gallery"));
        QVERIFY(QDir().mkpath(folder));
        QTest::qWait(400); // the dialog's fade-in has no end signal to wait on
        QVERIFY(window->grab().save(QDir(folder).filePath(name + ".png")));
    }

private slots:
    void initTestCase() {
        QVERIFY(server.listen());
        AppStyle::install();
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }
    void init() {
        app.build(server);
        window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        OverlayHost::setMain(window->overlayHost());
        app.services->gameOnlineScreen.setHost(window->overlayHost());
        window->show();
    }
    void cleanup() {
        OverlayHost::setMain(nullptr);
        window.reset();
        app.tearDown();
    }

    void showsTheStep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("percent");
        QTest::newRow("firewall") << "正在检查系统设置..." << 0.05 << "5%";
        QTest::newRow("leaving one") << "正在离开网络: 8056c2e21c000001..." << 0.28 << "28%";
        QTest::newRow("done") << "网络连接成功" << 1.0 << "100%";
    }
    void showsTheStep() {
        QFETCH(QString, text);
        QFETCH(double, progress);
        QFETCH(QString, percent);
        app.core->gameOnline.loadingState().reset();
        app.services->gameOnlineScreen.openLoading();
        QVERIFY(page());
        QCOMPARE(page()->messageLabel()->text(), QStringLiteral("即将进入游戏..."));
        app.core->gameOnline.loadingState().update(text, progress);
        QCOMPARE(page()->messageLabel()->text(), text);
        QCOMPARE(page()->percentLabel()->text(), percent);
        if (progress == 0.28)
            shoot(QStringLiteral("game_loading_overlay"));
        // A click beside the card does not close it.
        QTest::mouseClick(page(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!page()->isClosing());
    }

    // Two quick clicks on "取消加载": one teardown, one close.
    void cancelOnce() {
        app.core->gameOnline.loadingState().reset();
        app.services->gameOnlineScreen.openLoading();
        QPointer<GameLoadingPage> opened = page();
        QCOMPARE(opened->cancelButton()->text(), QStringLiteral("取消加载"));
        QTRY_VERIFY(opened->cancelButton()->isVisible() && opened->cancelButton()->width() > 0);
        QTest::mouseClick(opened->cancelButton(), Qt::LeftButton);
        QTest::mouseClick(opened->cancelButton(), Qt::LeftButton);
        QVERIFY(opened->isClosing());
        QVERIFY(app.core->gameOnline.loadingState().isClosed());
        QTRY_VERIFY(!app.core->gameOnline.isLeaving());
        // Signed out: the teardown asked the server nothing.
        QVERIFY(server.requests().isEmpty());
    }

    // "取消加载" is framed, and under the pointer its frame and text take the primary colour.
    void cancelButtonIsOutlinedAndTakesThePrimaryColourOnHover() {
        app.core->gameOnline.loadingState().reset();
        app.services->gameOnlineScreen.openLoading();
        QPointer<GameLoadingPage> opened = page();
        TextButton *cancel = opened->cancelButton();
        QTRY_VERIFY(cancel->isVisible() && cancel->width() > 0);
        QTest::mouseMove(window.get(), QPoint(3, 3));
        QTRY_VERIFY(!cancel->isHovered());
        const QImage resting = cancel->grab().toImage();
        // The frame: the left edge is drawn, unlike the padding just inside it.
        QVERIFY(cancel->isOutlined());
        QVERIFY2(resting.pixelColor(0, resting.height() / 2) != resting.pixelColor(4, resting.height() / 2),
                 "no frame");
        QVERIFY(cancel->currentColor() != ThemeHelper::primaryColor());

        QTest::mouseMove(cancel, cancel->rect().center());
        QTRY_VERIFY(cancel->isHovered());
        QCOMPARE(cancel->currentColor(), ThemeHelper::primaryColor());
        const QImage hovered = cancel->grab().toImage();
        const QColor edge = hovered.pixelColor(0, hovered.height() / 2);
        const QColor primary = ThemeHelper::primaryColor();
        QVERIFY2(qAbs(edge.hue() - primary.hue()) < 12 && edge.saturation() > 60, qPrintable(edge.name()));
    }

    void failureNotice() {
        app.core->gameOnline.loadingState().reset();
        app.services->gameOnlineScreen.openLoading();
        QPointer<GameLoadingPage> opened = page();
        const QString message = QStringLiteral("Exception: 启动节点时发生错误: Exception: 找不到ZeroTier节点程序: "
                                               "C:\\Kivo\\data\\app\\assets\\zerotier\\kivo-network_x64.exe");
        app.core->gameOnline.showNotification(message);
        QVERIFY(!opened || opened->isClosing());
        ConfirmDialog *notice = nullptr;
        QTRY_VERIFY((notice = window->overlayHost()->findChild<ConfirmDialog *>()) != nullptr);
        QCOMPARE(notice->contentLabel()->text(), message);
        QVERIFY(!notice->cancelButton());
        shoot(QStringLiteral("game_join_failure_notice"));
    }

    // The server refuses the readiness report: its own words as a toast first, then the join's notice.
    void refusedReadinessIsToastedBeforeTheNotice() {
        QTemporaryDir programs;
        const QString nodeProgram = programs.filePath(QStringLiteral("fakenode"));
        QVERIFY(QFile::copy(fakeNodePath(), nodeProgram));
        OverlayHost::setMain(nullptr);
        window.reset();
        app.withNodeStandIn = true;
        app.nodeProgram = nodeProgram;
        app.build(server);
        app.withNodeStandIn = false;
        app.nodeProgram.clear();
        window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        OverlayHost::setMain(window->overlayHost());
        app.services->gameOnlineScreen.setHost(window->overlayHost());
        window->show();
        server.setReply("POST", "/gameRooms/joinRoom", FakeReply::ok());
        server.setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::ok());
        server.setReply("POST", "/gameRooms/onReady", FakeReply::fail(500, QStringLiteral("房间已满")));
        const QJsonObject user{{"id", "10001"}, {"nickname", "p"}, {"nicknameCode", "0001"}};
        await(app.core->user.saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        // The node stand-in's settings: the address it hands out.
        const QString data = app.dir->filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        QFile settings(QDir(data).filePath(QStringLiteral("fakenode.json")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(QJsonObject{{"virtualIp", "127.1.53.7"}}).toJson());
        settings.close();
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const int port = probe.serverPort();
        probe.close();
        const QJsonObject node{{"planet", QJsonObject{{"data", QJsonArray{1, 2, 250}}}},
                               {"localConf", QJsonObject{{"settings", QJsonObject{{"primaryPort", port}}}}}};

        ToastsBeforeNotice toasts(window->overlayHost());
        QVERIFY(!await(app.core->gameOnline.initialize(QStringLiteral("room-7"), node,
                                                       QStringLiteral("8056c2e21c000007"), QStringLiteral("pw"))));
        ConfirmDialog *notice = nullptr;
        QTRY_VERIFY((notice = window->overlayHost()->findChild<ConfirmDialog *>()) != nullptr);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->contentLabel()->text(), QStringLiteral("Exception: 通知服务器准备就绪失败: 房间已满"));
        QCOMPARE(toasts.texts(ToastType::error), QStringList{QStringLiteral("房间已满")});
        QCOMPARE(toasts.noticeShown, QList<bool>{false});

        await(app.core->gameOnline.dispose());
        QTRY_VERIFY(platform::ProcessControl::system().processesOf(nodeProgram).isEmpty());
    }

    // The engine's questions: true once the confirm action has run, false when cancelled or closed beside it.
    void answers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm") << "confirm" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("beside the card") << "dismiss" << false;
    }

    void answers() {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        app.core->gameOnline.loadingState().reset();
        app.services->gameOnlineScreen.openLoading();
        GameLoadingPageGate gate;
        int runs = 0;
        std::function<QCoro::Task<void>()> onConfirm = [&runs, &gate] {
            ++runs;
            return passing(&gate);
        };
        std::optional<bool> answer;
        auto asking = [](GameOnlineDialogs *dialogs, std::function<QCoro::Task<void>()> action,
                         std::optional<bool> *out) -> QCoro::Task<void> {
            auto question = dialogs->askConfirm(GameJoinCheckService::firewallTitle(),
                                                GameJoinCheckService::firewallContent(), action);
            *out = co_await question;
        }(&app.services->gameOnlineScreen, onConfirm, &answer);

        QPointer<ConfirmDialog> dialog = window->overlayHost()->findChild<ConfirmDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->contentLabel()->text(), GameJoinCheckService::firewallContent());
        QVERIFY(dialog->cancelButton());
        if (how == QLatin1String("confirm")) {
            dialog->confirm();
            QVERIFY(dialog->isBusy());
            QCOMPARE(runs, 1);
            QVERIFY(!answer);
            emit gate.opened();
        } else if (how == QLatin1String("cancel")) {
            dialog->cancel();
        } else {
            dialog->dismiss();
        }
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, expected);
        QCOMPARE(runs, expected ? 1 : 0);
        // The overlay below is the engine's to close.
        QVERIFY(app.services->gameOnlineScreen.loadingPage() &&
                !app.services->gameOnlineScreen.loadingPage()->isClosing());
    }

    void questions_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<bool>("overOverlay");
        QTest::newRow("firewall") << GameJoinCheckService::firewallTitle() << GameJoinCheckService::firewallContent()
                                  << "game_firewall_prompt" << true;
        // The join ends before its overlay opens.
        QTest::newRow("administrator") << GameJoinCheckService::adminTitle() << GameJoinCheckService::adminContent()
                                       << "game_admin_prompt" << false;
    }

    void questions() {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, shot);
        QFETCH(bool, overOverlay);
        if (overOverlay) {
            app.core->gameOnline.loadingState().reset();
            app.services->gameOnlineScreen.openLoading();
            app.core->gameOnline.loadingState().update(QStringLiteral("正在检查系统设置..."), 0.05);
        }
        std::function<QCoro::Task<void>()> none = nothing;
        startDetached(app.services->gameOnlineScreen.askConfirm(title, content, none));
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->overlayHost()->findChild<ConfirmDialog *>()) != nullptr);
        QCOMPARE(dialog->contentLabel()->text(), content);
        shoot(shot);
        dialog->cancel();
    }
};

KIVO_TEST(TestGameLoadingPage)
#include "test_game_loading_page.moc"
