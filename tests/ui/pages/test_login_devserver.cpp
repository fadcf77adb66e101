#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/captcha_solver.h"
#include "ui/front_toaster.h"
#include "ui/login_hero.h"
#include "ui/recording_navigator.h"

#include "api/captcha/captcha_api.h"
#include "api/user/sms_api.h"
#include "captcha/block_puzzle_captcha.h"
#include "controls/text_button.h"
#include "controls/verify_code_input.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/login_page/login_page.h"
#include "services/api_service.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/user_service.h"
#include "style/app_style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

using namespace kivo;
using namespace kivo::test;

// Sign-in, the captcha and the SMS code against the real development server, started from the build tree.
class TestLoginDevServer : public QObject {
    Q_OBJECT

    QProcess devServer;
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    QString origin;
    QString console;

    // One sign-in screen in a window of the default size, with its own session.
    struct Session {
        Session(const QString &origin, Preferences &preferences)
            : api(origin + "/api"), secrets(std::make_unique<MemorySecretBackend>()), users(api, secrets, preferences) {
            window.resize(1280, 720);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new LoginPage({api, users, toaster, navigator}, &window));
            new OverlayHost(&window);
            window.show();
            QDir().mkpath("screenshots");
        }
        QLineEdit *field(const QString &name) { return window.findChild<QLineEdit *>(name); }
        // Once the hero's picture, read after the first paint, is in: the screenshot shows the screen as it stays.
        void shot(const QString &file) {
            QWidget *hero = window.findChild<QWidget *>("loginHero");
            QVERIFY(hero);
            QTRY_VERIFY(heroPicturedPoints(hero) >= 20);
            QVERIFY(window.grab().save(file));
        }
        void type(const QString &name, const QString &text) { type(field(name), text); }
        void type(QLineEdit *lineEdit, const QString &text) {
            lineEdit->setFocus();
            QTest::keyClicks(lineEdit, text);
        }

        RecordingToasts toasts;
        RecordingNavigator navigator;
        FrontToaster toaster;
        ApiService api;
        SecretStore secrets;
        UserService users;
        QWidget window;
    };

    QString readConsole() {
        console += QString::fromUtf8(devServer.readAllStandardOutput());
        return console;
    }

private slots:
    void initTestCase() {
        const QString program = QCoreApplication::applicationDirPath() + "/../tools/devserver/kivo-devserver";
        if (!QFileInfo::exists(program))
            QSKIP("the development server is not built");
        devServer.start(program, {"--port", "0"});
        QVERIFY(devServer.waitForStarted());
        static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QTRY_VERIFY_WITH_TIMEOUT(listening.match(readConsole()).hasMatch(), 20000);
        origin = listening.match(console).captured(1);
        preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
        // The screenshots show the default (dark) theme as the application has it.
        AppStyle::install();
    }
    void cleanupTestCase() {
        if (devServer.state() != QProcess::NotRunning) {
            devServer.kill();
            devServer.waitForFinished();
        }
    }

    void aMissedPuzzleSendsNoCode() {
        RecordingToasts toasts;
        ApiService api(origin + "/api");
        CaptchaApi captcha(api);
        const auto puzzle = await(captcha.getBlockPuzzleCaptcha());
        QVERIFY(puzzle);
        const QString token = puzzle->value("token").toString();
        QVERIFY(!CaptchaApi::isPassed(await(captcha.checkBlockPuzzleCaptcha({{"x", 0}, {"y", 5}}, token))));
        // One attempt per puzzle, and its token never opens the SMS door.
        SmsApi sms(api);
        QCOMPARE(awaitFailure(sms.sendLoginSms("13800138000", token)), QStringLiteral("请先完成安全验证"));
    }

    void signInWithThePassword() {
        Session session(origin, *preferences);
        session.type("phoneField", "13800138000");
        session.type("passwordField", "kivo1234");
        session.shot("screenshots/login_password.png");
        QTest::keyClick(session.field("passwordField"), Qt::Key_Return);
        QTRY_COMPARE(session.navigator.paths, QStringList{"/friend/friend-info/online"});
        QVERIFY(session.users.isLoggedIn());
        QCOMPARE(session.users.getCurrentUser()->nickname, QStringLiteral("柯沃玩家"));
        QVERIFY(session.toasts.texts(ToastType::error).isEmpty());
    }

    void signInWithAnSmsCodeAfterTheCaptcha_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("nickname");
        QTest::newRow("demo member") << "13800138000"
                                     << "柯沃玩家";
        QTest::newRow("new phone registers") << "13900001111"
                                             << "玩家1111";
    }
    void signInWithAnSmsCodeAfterTheCaptcha() {
        QFETCH(QString, phone);
        QFETCH(QString, nickname);
        Session session(origin, *preferences);
        QTest::mouseClick(session.window.findChild<QWidget *>("modeTile"), Qt::LeftButton);
        session.type("phoneField", phone);
        session.type("inviteField", "KIVO01");
        auto *codeInput = session.window.findChild<VerifyCodeInput *>("codeField");
        if (QTest::currentDataTag() == QLatin1String("demo member"))
            session.shot("screenshots/login_sms.png");
        QTest::mouseClick(codeInput->sendButton(), Qt::LeftButton);

        QPointer<BlockPuzzleCaptcha> captcha;
        QTRY_VERIFY((captcha = session.window.findChild<BlockPuzzleCaptcha *>()));
        captcha->setTimings({0, 300, 100});
        QTRY_VERIFY(!captcha->backgroundImage().isNull());
        QCOMPARE(captcha->backgroundImage().size(), QSize(400, 200));
        QCOMPARE(captcha->pieceImage().size(), QSize(60, 200));

        // Drag the handle so that the piece lands on the gap, as a person would.
        const int gap = solvePuzzle(captcha->backgroundImage(), captcha->pieceImage());
        QVERIFY(gap > 0);
        const double handle = gap / BlockPuzzleCaptcha::kPieceTravel * BlockPuzzleCaptcha::kHandleTravel;
        auto *track = captcha->findChild<QWidget *>("captchaSlider");
        const QPoint start(22, 22);
        const QPoint end(22 + qRound(handle), 22);
        QTest::mousePress(track, Qt::LeftButton, {}, start);
        QTest::mouseMove(track, (start + end) / 2);
        QTest::mouseMove(track, end);
        if (QTest::currentDataTag() == QLatin1String("demo member")) {
            // Once the dialog has faded in.
            auto *dialog = session.window.findChild<OverlayDialog *>("blockPuzzleCaptchaDialog");
            QTRY_VERIFY(dialog && !dialog->panel()->graphicsEffect());
            session.shot("screenshots/login_captcha.png");
        }
        QTest::mouseRelease(track, Qt::LeftButton, {}, end);
        QTRY_VERIFY_WITH_TIMEOUT(!captcha, 10000);

        // The code arrives on the server's console; the field counts down meanwhile.
        const QRegularExpression sent(QStringLiteral("login code for %1: (\\d{6})").arg(phone));
        QTRY_VERIFY(sent.match(readConsole()).hasMatch());
        QTRY_COMPARE(session.toasts.texts(ToastType::success), QStringList{"验证码已发送"});
        QTRY_VERIFY(codeInput->countdown() > 0);
        session.type(codeInput->field(), sent.match(console).captured(1));
        QTest::keyClick(codeInput->field(), Qt::Key_Return);
        QTRY_COMPARE(session.navigator.paths, QStringList{"/friend/friend-info/online"});
        QCOMPARE(session.users.getCurrentUser()->phone, phone);
        QCOMPARE(session.users.getCurrentUser()->nickname, nickname);
        QVERIFY(session.toasts.texts(ToastType::error).isEmpty());
    }
};

KIVO_TEST(TestLoginDevServer)
#include "test_login_devserver.moc"
