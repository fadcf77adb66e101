#include "fake_api_server.h"
#include "recording_fakes.h"
#include "services/local/user_service_session.h"
#include "test_registry.h"
#include "ui/front_toaster.h"
#include "ui/login_hero.h"
#include "ui/recording_navigator.h"

#include "app/main_window.h"
#include "captcha/block_puzzle_captcha.h"
#include "controls/app_button.h"
#include "controls/key_press.h"
#include "controls/text_button.h"
#include "controls/verify_code_input.h"
#include "dialogs/confirm_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/login_page/login_page.h"
#include "services/api_service.h"
#include "services/exit_preference_service.h"
#include "services/local/database_service_desktop.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/user_service.h"
#include "theme/tokens/shell_colors.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <future>

#ifdef Q_OS_UNIX
#include "full_disk.h"
#endif

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject demoUser(const QJsonValue &id = "10001") {
    return {{"id", id}, {"phone", "13800138000"}, {"nickname", "柯沃玩家"}, {"isOnline", true}};
}

FakeReply signedIn() { return FakeReply::ok(QJsonObject{{"user", demoUser()}, {"token", "tok-1"}}); }

QString png(const QSize &size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class TestLoginPage : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<UserService> users;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<RecordingNavigator> navigator;
    FrontToaster toaster;
    std::unique_ptr<QWidget> window;
    LoginPage *page = nullptr;

    template <typename T = QWidget> T *find(const QString &name) const {
        auto *widget = window->findChild<T *>(name);
        return widget;
    }
    QLineEdit *phone() const { return find<QLineEdit>("phoneField"); }
    QLineEdit *password() const { return find<QLineEdit>("passwordField"); }
    QLineEdit *invite() const { return find<QLineEdit>("inviteField"); }
    VerifyCodeInput *code() const { return find<VerifyCodeInput>("codeField"); }
    AppButton *button() const { return find<AppButton>("loginButton"); }
    QWidget *modeTile() const { return find("modeTile"); }

    static bool closeTo(const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
    }
    // `over` drawn at half opacity on `under`, as the raster engine rounds it.
    static QColor mixedHalfway(const QColor &under, const QColor &over) {
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.fill(under);
        QPainter p(&probe);
        p.setOpacity(0.5);
        p.fillRect(probe.rect(), over);
        p.end();
        return probe.pixelColor(0, 0);
    }

    void toggleMode() { QTest::mouseClick(modeTile(), Qt::LeftButton); }
    void type(QLineEdit *field, const QString &text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    QStringList warnings() const { return toasts->texts(ToastType::warning); }
    QStringList errors() const { return toasts->texts(ToastType::error); }

    void servePuzzle() {
        server->setReply("GET", "/captcha/get",
                         FakeReply::ok(QJsonObject{{"originalImageBase64", png({400, 200})},
                                                   {"jigsawImageBase64", png({60, 200})},
                                                   {"token", "cap-1"}}));
    }
    BlockPuzzleCaptcha *openCaptcha() {
        QTest::mouseClick(code()->sendButton(), Qt::LeftButton);
        BlockPuzzleCaptcha *captcha = nullptr;
        [&] { QTRY_VERIFY((captcha = window->findChild<BlockPuzzleCaptcha *>())); }();
        if (captcha) {
            captcha->setTimings({0, 200, 50});
            [&] { QTRY_COMPARE(captcha->token(), QStringLiteral("cap-1")); }();
        }
        return captcha;
    }
    static void solve(BlockPuzzleCaptcha *captcha) {
        auto *track = captcha->findChild<QWidget *>("captchaSlider");
        QTest::mousePress(track, Qt::LeftButton, {}, QPoint(22, 22));
        QTest::mouseMove(track, QPoint(122, 22));
        QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(122, 22));
    }

private slots:
    void initTestCase() { preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini")); }
    void cleanupTestCase() { preferences.reset(); }

    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        secrets = std::make_unique<SecretStore>(std::make_unique<MemorySecretBackend>());
        users = std::make_unique<UserService>(*api, *secrets, *preferences);
        toasts = std::make_unique<RecordingToasts>();
        navigator = std::make_unique<RecordingNavigator>();
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new LoginPage({*api, *users, toaster, *navigator}, window.get());
        layout->addWidget(page);
        new OverlayHost(window.get());
        window->show();
    }
    void cleanup() {
        window.reset();
        navigator.reset();
        toasts.reset();
        users.reset();
        secrets.reset();
        api.reset();
        server.reset();
    }

    // The hero's picture is composed once per size: it must cover the whole panel at the first size and
    // again after the window grows, never leaving bare hero colour at an edge.
    void heroPictureCoversThePanelAtEverySize() {
        for (const QSize windowSize : {QSize(1280, 720), QSize(1700, 1000)}) {
            window->resize(windowSize);
            QWidget *hero = find("loginHero");
            QVERIFY(hero);
            QTRY_COMPARE(hero->height(), windowSize.height());
            // The picture arrives from its worker after the panel's first paint.
            QTRY_VERIFY2(heroPicturedPoints(hero) >= 20,
                         qPrintable(QStringLiteral("%1 of 25 points show the picture at %2x%3")
                                        .arg(heroPicturedPoints(hero))
                                        .arg(windowSize.width())
                                        .arg(windowSize.height())));
        }
    }

    // The window is painted while the picture is still being read; the picture follows without any input.
    void heroPaintsBeforeItsPictureArrives() {
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        LoginServices services{*api, *users, toaster, *navigator};
        services.heroPicture = [opened] {
            opened.wait();
            QImage picture(64, 64, QImage::Format_RGB32);
            picture.fill(Qt::white);
            return picture;
        };
        QWidget held;
        held.resize(1280, 720);
        auto *layout = new QVBoxLayout(&held);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new LoginPage(services, &held));
        // Declared after the window: the panel's end waits for its reader, so the gate opens first.
        auto open = qScopeGuard([&gate] { gate.set_value(); });
        held.show();
        QVERIFY(QTest::qWaitForWindowExposed(&held));
        QWidget *hero = held.findChild<QWidget *>("loginHero");
        QVERIFY(hero);
        QTRY_VERIFY(hero->isVisible() && hero->width() > 0);
        // The lower corners, where no text sits: bare hero colour while the reader is held.
        const auto corners = [hero] {
            const QImage shot = hero->grab().toImage();
            return QList<QColor>{shot.pixelColor(2, shot.height() - 3),
                                 shot.pixelColor(shot.width() - 3, shot.height() - 3)};
        };
        for (const QColor &corner : corners())
            QCOMPARE(corner, tokens::shell().hero);

        open.dismiss();
        gate.set_value();
        const QColor expected = mixedHalfway(tokens::shell().hero, Qt::white);
        QTRY_VERIFY2(closeTo(corners().constFirst(), expected) && closeTo(corners().constLast(), expected),
                     qPrintable(corners().constFirst().name() + " against " + expected.name()));
    }

    void opensInPasswordMode() {
        QVERIFY(!page->isSmsMode());
        QVERIFY(password()->isVisible());
        QVERIFY(!code()->isVisible());
        QVERIFY(!invite()->isVisible());
        QCOMPARE(button()->options().text, QStringLiteral("登录"));
        QCOMPARE(modeTile()->accessibleName(), QStringLiteral("手机登录"));
        QCOMPARE(phone()->placeholderText(), QStringLiteral("请输入手机号"));
        QCOMPARE(password()->placeholderText(), QStringLiteral("请输入密码"));
        QCOMPARE(password()->echoMode(), QLineEdit::Password);
        for (const QString text :
             {"欢迎回来", "柯沃开黑", "开黑，从未如此简单", "与全球数百万玩家一起，享受你的游戏时光", "其他登录方式"}) {
            bool shown = false;
            for (auto *label : window->findChildren<QLabel *>())
                shown = shown || (label->text() == text && label->isVisible());
            QVERIFY2(shown, qPrintable(text));
        }
    }

    void eyeShowsAndHidesThePassword() {
        auto *eye = password()->findChild<QAction *>("passwordEye");
        QVERIFY(eye);
        eye->trigger();
        QCOMPARE(password()->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(password()->echoMode(), QLineEdit::Password);
    }

    void modeSwitchEmptiesOnlyTheSecret() {
        type(phone(), "13800138000");
        type(password(), "secret");
        toggleMode();
        QVERIFY(page->isSmsMode());
        QVERIFY(code()->isVisible());
        QVERIFY(invite()->isVisible());
        QVERIFY(!password()->isVisible());
        QCOMPARE(button()->options().text, QStringLiteral("登录/注册"));
        QCOMPARE(modeTile()->accessibleName(), QStringLiteral("密码登录"));
        QCOMPARE(invite()->placeholderText(), QStringLiteral("请输入邀请码（选填）"));
        QCOMPARE(code()->field()->text(), QString());
        QCOMPARE(phone()->text(), QStringLiteral("13800138000"));

        type(code()->field(), "123456");
        type(invite(), "KIVO01");
        toggleMode();
        QVERIFY(!page->isSmsMode());
        QCOMPARE(password()->text(), QString());
        QCOMPARE(phone()->text(), QStringLiteral("13800138000"));
        toggleMode();
        QCOMPARE(code()->field()->text(), QString());
        QCOMPARE(invite()->text(), QStringLiteral("KIVO01"));
    }

    void emptyFieldsAreRefusedBeforeAnyRequest_data() {
        QTest::addColumn<bool>("sms");
        QTest::addColumn<QString>("phoneText");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("warning");
        QTest::newRow("password mode, nothing, Enter") << false << ""
                                                       << "" << true << "请输入手机号和密码";
        QTest::newRow("password mode, phone only, button") << false << "13800138000"
                                                           << "" << false << "请输入手机号和密码";
        QTest::newRow("password mode, password only") << false << ""
                                                      << "pw" << true << "请输入手机号和密码";
        QTest::newRow("sms mode, phone only, Enter") << true << "13800138000"
                                                     << "" << true << "请输入手机号和验证码";
        QTest::newRow("sms mode, code only, button") << true << ""
                                                     << "123456" << false << "请输入手机号和验证码";
    }
    void emptyFieldsAreRefusedBeforeAnyRequest() {
        QFETCH(bool, sms);
        QFETCH(QString, phoneText);
        QFETCH(QString, secret);
        QFETCH(bool, byEnter);
        QFETCH(QString, warning);
        if (sms)
            toggleMode();
        type(phone(), phoneText);
        QLineEdit *secretField = sms ? code()->field() : password();
        type(secretField, secret);
        if (byEnter)
            QTest::keyClick(secretField, Qt::Key_Return);
        else
            QTest::mouseClick(button(), Qt::LeftButton);
        QCOMPARE(warnings(), QStringList{warning});
        QCOMPARE(server->requests().size(), 0);
        QVERIFY(!page->isBusy());
    }

    void passwordSignInOpensTheFriendsArea() {
        server->setReply("POST", "/user/pwdLogin", signedIn());
        type(phone(), "13800138000");
        type(password(), "kivo1234");
        QTest::keyClick(password(), Qt::Key_Return);
        QTRY_COMPARE(navigator->paths, QStringList{"/friend/friend-info/online"});
        QCOMPARE(server->lastRequest("/user/pwdLogin")->json().toObject(),
                 (QJsonObject{{"phone", "13800138000"}, {"password", "kivo1234"}}));
        QVERIFY(users->isLoggedIn());
        QCOMPARE(users->getUserId(), std::optional<QString>("10001"));
        QVERIFY(errors().isEmpty());
    }

    // Signed in from an invitation link: the server is joined and opened; a failed join still lands
    // in the friends area.
    void signInFromAnInvitationJoinsItsServer_data() {
        QTest::addColumn<bool>("joins");
        QTest::addColumn<QString>("path");
        QTest::newRow("joined") << true << "/channel/20001/30001";
        QTest::newRow("refused") << false << "/friend/friend-info/online";
    }
    void signInFromAnInvitationJoinsItsServer() {
        QFETCH(bool, joins);
        QFETCH(QString, path);
        server->setReply("POST", "/user/pwdLogin", signedIn());
        server->setReply("POST", "/channelInvite/joinChannel/AbC9",
                         joins ? FakeReply::ok(QJsonObject{{"id", "20001"},
                                                           {"channelSonId", "30001"},
                                                           {"defaultChannel", "30001"},
                                                           {"name", "柯沃"},
                                                           {"isJoin", true}})
                               : FakeReply::fail(500, "邀请已过期"));
        navigator->paths = {"/login?channelCode=AbC9"};
        type(phone(), "13800138000");
        type(password(), "kivo1234");
        QTest::keyClick(password(), Qt::Key_Return);
        QTRY_COMPARE(navigator->paths, (QStringList{"/login?channelCode=AbC9", path}));
        QCOMPARE(server->requestCount("/channelInvite/joinChannel/AbC9"), 1);
    }

    void oneSignInAtATime() {
        server->setReply("POST", "/user/pwdLogin", FakeReply::fail(500, "手机号或密码错误").withDelay(800));
        type(phone(), "13800138000");
        type(password(), "wrong");
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_COMPARE(server->requestCount("/user/pwdLogin"), 1);
        QVERIFY(page->isBusy());
        QVERIFY(!button()->isActive());
        QVERIFY(button()->options().isLoading);
        // Neither a second press nor Enter starts another request while the first runs.
        QTest::mouseClick(button(), Qt::LeftButton);
        QTest::keyClick(password(), Qt::Key_Return);
        QTest::keyClick(phone(), Qt::Key_Return);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(server->requestCount("/user/pwdLogin"), 1);
        // The refusal came from the server; the fields keep their text.
        QCOMPARE(errors(), QStringList{"手机号或密码错误"});
        QCOMPARE(phone()->text(), QStringLiteral("13800138000"));
        QCOMPARE(password()->text(), QStringLiteral("wrong"));
        QVERIFY(button()->isActive());
        QVERIFY(navigator->paths.isEmpty());
    }

    void smsSignInSendsTheInvitationOnlyWhenGiven_data() {
        QTest::addColumn<QString>("inviteText");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("no invitation") << "" << QJsonObject{{"phone", "13800138000"}, {"code", "123456"}};
        QTest::newRow("invitation") << "KIVO01"
                                    << QJsonObject{
                                           {"phone", "13800138000"}, {"code", "123456"}, {"inviteCode", "KIVO01"}};
    }
    void smsSignInSendsTheInvitationOnlyWhenGiven() {
        QFETCH(QString, inviteText);
        QFETCH(QJsonObject, body);
        server->setReply("POST", "/user/smsLogin", signedIn());
        toggleMode();
        type(phone(), "13800138000");
        type(invite(), inviteText);
        type(code()->field(), "123456");
        QTest::keyClick(inviteText.isEmpty() ? code()->field() : invite(), Qt::Key_Return);
        QTRY_COMPARE(navigator->paths, QStringList{"/friend/friend-info/online"});
        QCOMPARE(server->lastRequest("/user/smsLogin")->json().toObject(), body);
    }

    void unusableReplyLeavesBusyWithAnError_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("no map") << FakeReply::ok() << "登录的响应格式错误";
        QTest::newRow("session not storable")
            << FakeReply::ok(QJsonObject{{"user", demoUser(10001)}, {"token", "t"}}) << "";
        QTest::newRow("no token") << FakeReply::ok(QJsonObject{{"user", demoUser()}}) << "";
        QTest::newRow("unreadable envelope") << FakeReply::raw("<html>", 200, "text/html") << "";
    }
    void unusableReplyLeavesBusyWithAnError() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        server->setReply("POST", "/user/pwdLogin", reply);
        type(phone(), "13800138000");
        type(password(), "kivo1234");
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_COMPARE(errors().size(), 1);
        if (!error.isEmpty())
            QCOMPARE(errors().first(), error);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(errors().size(), 1); // shown once, not again by the page
        QVERIFY(button()->isActive());
        QVERIFY(navigator->paths.isEmpty());
        QVERIFY(!users->isLoggedIn());
    }

#ifdef Q_OS_UNIX
    // A disk with no room: the page says what failed and what to do in a notice that stays until read, the form
    // stays usable, and no try leaves a file behind.
    void aFullDiskSaysWhatFailedAndWhatToDo() {
        UserServiceSession session(*users);
        DatabaseServiceDesktop database(session);
        const QString folder = dir.filePath("full");
        database.setFolder(folder);
        users->sessionServices().database = &database;
        const auto detach = qScopeGuard([this] { users->sessionServices().database = nullptr; });
        server->setReply("POST", "/user/pwdLogin", signedIn());
        type(phone(), "13800138000");
        type(password(), "kivo1234");
        for (int attempt = 0; attempt < 2; ++attempt) {
            ConfirmDialog *notice = nullptr;
            {
                FullDisk full;
                QTest::mouseClick(button(), Qt::LeftButton);
                QTRY_VERIFY((notice = window->findChild<ConfirmDialog *>()) && notice->isVisible());
            }
            QTRY_VERIFY(!page->isBusy());
            QCOMPARE(notice->contentLabel()->text(), DatabaseError::diskFullText());
            QVERIFY(!notice->cancelButton() || !notice->cancelButton()->isVisible());
            QVERIFY(!users->isLoggedIn());
            QVERIFY(navigator->paths.isEmpty());
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
            const QPointer<ConfirmDialog> shown(notice);
            notice->confirm();
            QTRY_VERIFY(!shown);
            QVERIFY(button()->isActive());
        }
    }
#endif

    void codeRequestWithoutPhoneOpensNoCaptcha() {
        toggleMode();
        QTest::mouseClick(code()->sendButton(), Qt::LeftButton);
        QCOMPARE(errors(), QStringList{"请输入手机号"});
        QVERIFY(!window->findChild<BlockPuzzleCaptcha *>());
        QCOMPARE(server->requests().size(), 0);
        QVERIFY(code()->sendButton()->isEnabled());
        QCOMPARE(code()->countdown(), 0);
    }

    void solvedCaptchaSendsTheCodeAndStartsTheCountdown() {
        servePuzzle();
        server->setReply("POST", "/captcha/check", FakeReply::ok(QJsonObject{{"result", true}}));
        server->setReply("POST", "/sms/sendLoginSms", FakeReply::ok());
        toggleMode();
        type(phone(), "13800138000");
        QPointer<BlockPuzzleCaptcha> captcha = openCaptcha();
        QVERIFY(captcha);
        solve(captcha);
        QTRY_COMPARE(server->requestCount("/sms/sendLoginSms"), 1);
        QCOMPARE(server->lastRequest("/sms/sendLoginSms")->json().toObject(),
                 (QJsonObject{{"phone", "13800138000"}, {"token", "cap-1"}}));
        QTRY_COMPARE(toasts->texts(ToastType::success), QStringList{"验证码已发送"});
        QTRY_VERIFY(code()->countdown() > 0);
        QVERIFY(!code()->sendButton()->isEnabled());
        QTRY_VERIFY(!captcha);
    }

    void refusedCodeRequestStartsNoCountdown() {
        servePuzzle();
        server->setReply("POST", "/captcha/check", FakeReply::ok(QJsonObject{{"result", true}}));
        server->setReply("POST", "/sms/sendLoginSms", FakeReply::fail(500, "发送过于频繁"));
        toggleMode();
        type(phone(), "13800138000");
        QPointer<BlockPuzzleCaptcha> captcha = openCaptcha();
        QVERIFY(captcha);
        solve(captcha);
        QTRY_COMPARE(errors(), QStringList{"发送过于频繁"});
        QTRY_VERIFY(!captcha);
        QCOMPARE(code()->countdown(), 0);
        QVERIFY(code()->sendButton()->isEnabled());
        QVERIFY(toasts->texts(ToastType::success).isEmpty());
    }

    void closedCaptchaLeavesTheCodeButtonUsable() {
        servePuzzle();
        toggleMode();
        type(phone(), "13800138000");
        QPointer<BlockPuzzleCaptcha> captcha = openCaptcha();
        QVERIFY(captcha);
        QTest::mouseClick(captcha->findChild<QToolButton *>("captchaClose"), Qt::LeftButton);
        QTRY_VERIFY(!captcha);
        QCOMPARE(server->requestCount("/sms/sendLoginSms"), 0);
        QCOMPARE(code()->countdown(), 0);
        QVERIFY(code()->sendButton()->isEnabled());
        // And it can be pressed again.
        QVERIFY(openCaptcha());
    }

    void otherSignInWaysOnlyShowANotice_data() {
        QTest::addColumn<QString>("tile");
        QTest::newRow("wechat") << "wechatTile";
        QTest::newRow("qq") << "qqTile";
    }
    void otherSignInWaysOnlyShowANotice() {
        QFETCH(QString, tile);
        QCOMPARE(find(tile)->accessibleName(),
                 tile == "wechatTile" ? QStringLiteral("微信登录") : QStringLiteral("QQ登录"));
        QTest::mouseClick(find(tile), Qt::LeftButton);
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<ConfirmDialog *>()));
        QCOMPARE(dialog->contentLabel()->text(), QStringLiteral("暂未实现"));
        bool titled = false;
        for (auto *label : dialog->findChildren<QLabel *>())
            titled = titled || label->text() == QStringLiteral("提示");
        QVERIFY(titled);
        QCOMPARE(server->requests().size(), 0);
        QVERIFY(!page->isSmsMode());
        QVERIFY(navigator->paths.isEmpty());
    }

    void closeButtonClosesTheWindow() {
        auto *close = find<QToolButton>("loginClose");
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!window->isVisible());
    }

    // Enter held on "登录", or in the password field, with the fields empty, in the main window: the keyboard's
    // repeats stack no second warning and send nothing.
    void aHeldEnterWarnsOnce_data() {
        QTest::addColumn<bool>("onButton");
        QTest::newRow("登录") << true;
        QTest::newRow("password field") << false;
    }
    void aHeldEnterWarnsOnce() {
        QFETCH(bool, onButton);
        installButtonEnter();
        window.reset();
        auto main = std::make_unique<MainWindow>();
        main->resize(1280, 720);
        OverlayHost::setMain(main->overlayHost());
        const auto unsetMain = qScopeGuard([] { OverlayHost::setMain(nullptr); });
        page = new LoginPage({*api, *users, toaster, *navigator});
        main->setScreen(page);
        window = std::move(main);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget *target = onButton ? static_cast<QWidget *>(button()) : password();
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // Two seconds of a held key: the press, then the keyboard's repeats, to whatever has the focus.
        const auto send = [](QEvent::Type type, bool repeated) {
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 60; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
        QCOMPARE(warnings(), QStringList{QStringLiteral("请输入手机号和密码")});
        QCOMPARE(server->requests().size(), 0);
    }

    // The sign-in screen has no exit dialog: its close button ends the client without going through
    // the exit handling (which could hide the window to the tray on a remembered choice).
    void closeButtonEndsTheClientInTheMainWindow() {
        window.reset();
        auto *main = new MainWindow;
        bool exitHandlingAsked = false;
        main->setClosePressHandler([&exitHandlingAsked, main] {
            exitHandlingAsked = true;
            main->hide();
        });
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->resize(1280, 720);
        QPointer<MainWindow> alive(main);
        const auto cleanUp = qScopeGuard([&] {
            OverlayHost::setMain(nullptr);
            delete alive.get();
        });
        OverlayHost::setMain(main->overlayHost());
        main->setScreen(new LoginPage({*api, *users, toaster, *navigator}));
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));

        auto *close = main->findChild<QToolButton *>("loginClose");
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        // Closed for good: neither asked nor hidden to the tray.
        QTRY_VERIFY(!alive);
        QVERIFY(!exitHandlingAsked);
    }
};

KIVO_TEST(TestLoginPage)
#include "test_login_page.moc"
