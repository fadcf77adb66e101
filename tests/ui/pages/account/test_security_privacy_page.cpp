#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/recording_navigator.h"

#include "captcha/block_puzzle_captcha.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "controls/verify_code_input.h"
#include "pages/account/logoff_confirm_dialog.h"
#include "pages/account/security_privacy_page.h"
#include "services/user/user_service.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace kivo;
using namespace kivo::test;

class TestSecurityPrivacyPage : public QObject {
    Q_OBJECT

    SignedInFixture services;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<ExtraNavigator> navigator;
    RecordingToasts toasts;

    SecurityPrivacyPage *makePage() {
        auto *page = new SecurityPrivacyPage(services.core().api, services.core().user, services.services().toaster,
                                             services.app.navigator, kit->window.get());
        page->setGeometry(0, 0, 1000, 700);
        page->show();
        return page;
    }

    static void fill(SecurityPrivacyPage *page, const QString &password, const QString &confirm, const QString &code) {
        page->passwordField()->setText(password);
        page->confirmField()->setText(confirm);
        page->codeInput()->field()->setText(code);
    }

    BlockPuzzleCaptcha *openCaptcha(SecurityPrivacyPage *page) {
        const QString picture = QString::fromLatin1(pngBytes({400, 200}, QColor(0, 128, 128)).toBase64());
        const QString piece = QString::fromLatin1(pngBytes({60, 200}, QColor(0, 128, 128)).toBase64());
        services.server.setReply(
            "GET", "/captcha/get",
            FakeReply::ok(
                QJsonObject{{"originalImageBase64", picture}, {"jigsawImageBase64", piece}, {"token", "cap-1"}}));
        QTest::mouseClick(page->codeInput()->sendButton(), Qt::LeftButton);
        BlockPuzzleCaptcha *captcha = nullptr;
        [&] { QTRY_VERIFY((captcha = kit->window->findChild<BlockPuzzleCaptcha *>())); }();
        if (captcha) {
            captcha->setTimings({0, 200, 50});
            [&] { QTRY_COMPARE(captcha->token(), QStringLiteral("cap-1")); }();
        }
        return captcha;
    }

private slots:
    void initTestCase() { services.setUp(); }
    void cleanupTestCase() { services.tearDown(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        navigator = std::make_unique<ExtraNavigator>();
        services.signIn();
        services.server.setReply("POST", "/user/updatePassword", FakeReply::ok());
        services.server.setReply("POST", "/user/logOff", FakeReply::ok());
        services.server.clearRequests();
        toasts.toasts.clear();
    }
    void cleanup() {
        kit.reset();
        navigator.reset();
        services.reset();
    }

    void showsTheStoredPhone() {
        SecurityPrivacyPage *page = makePage();
        QCOMPARE(page->phoneField()->text(), QStringLiteral("13800138000"));
        QVERIFY(page->phoneField()->isReadOnly());
    }

    void smsCode_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("smsRequests");
        QTest::addColumn<bool>("countingDown");
        QTest::addColumn<QString>("toast");
        QTest::newRow("sent") << "sent" << 1 << true << QStringLiteral("验证码已发送");
        QTest::newRow("refused") << "refused" << 1 << false << QStringLiteral("验证码发送失败");
        QTest::newRow("captcha closed") << "closed" << 0 << false << QString();
    }
    void smsCode() {
        QFETCH(QString, outcome);
        QFETCH(int, smsRequests);
        QFETCH(bool, countingDown);
        QFETCH(QString, toast);
        services.server.setReply("POST", "/captcha/check", FakeReply::ok(QJsonObject{{"result", true}}));
        services.server.setReply("POST", "/sms/sendPasswordSms",
                                 outcome == "refused" ? FakeReply::fail(500, QStringLiteral("发送过于频繁"))
                                                      : FakeReply::ok());
        SecurityPrivacyPage *page = makePage();
        QPointer<BlockPuzzleCaptcha> captcha = openCaptcha(page);
        QVERIFY(captcha);
        if (outcome == "closed") {
            QTest::mouseClick(captcha->findChild<QToolButton *>("captchaClose"), Qt::LeftButton);
        } else {
            auto *track = captcha->findChild<QWidget *>("captchaSlider");
            QTest::mousePress(track, Qt::LeftButton, {}, QPoint(22, 22));
            QTest::mouseMove(track, QPoint(122, 22));
            QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(122, 22));
        }
        QTRY_VERIFY(!captcha);
        QTRY_COMPARE(services.server.requestCount("/sms/sendPasswordSms"), smsRequests);
        if (smsRequests)
            QCOMPARE(services.server.lastRequest("/sms/sendPasswordSms")->json().toObject(),
                     (QJsonObject{{"token", "cap-1"}}));
        if (toast.isEmpty())
            QVERIFY(toasts.toasts.isEmpty());
        else
            QTRY_VERIFY(toasts.texts(countingDown ? ToastType::success : ToastType::error).contains(toast));
        QTRY_COMPARE(page->codeInput()->countdown() > 0, countingDown);
        // One outcome, one toast.
        if (!toast.isEmpty())
            QCOMPARE(toasts.texts(countingDown ? ToastType::success : ToastType::error), QStringList{toast});
    }

    void refusesIncompleteOrDifferentPasswords_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast");
        const QString incomplete = QStringLiteral("请填写完整信息");
        const QString differ = QStringLiteral("两次输入的密码不一致");
        QTest::newRow("no code, passwords differ") << "abc123"
                                                   << "xyz789"
                                                   << "" << incomplete;
        QTest::newRow("no confirmation") << "abc123"
                                         << ""
                                         << "1234" << incomplete;
        QTest::newRow("blank code") << "abc123"
                                    << "abc123"
                                    << "   " << incomplete;
        QTest::newRow("different") << "abc123"
                                   << "abc124"
                                   << "1234" << differ;
        // Spaces belong to the password: the two differ.
        QTest::newRow("trailing space") << "abc123 "
                                        << "abc123"
                                        << "1234" << differ;
    }
    void refusesIncompleteOrDifferentPasswords() {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        SecurityPrivacyPage *page = makePage();
        fill(page, password, confirm, code);
        page->updatePassword();
        QCOMPARE(toasts.texts(ToastType::error), QStringList{toast});
        QCOMPARE(services.server.requestCount("/user/updatePassword"), 0);
    }

    void aChangedPasswordSignsOutHere() {
        SecurityPrivacyPage *page = makePage();
        fill(page, QStringLiteral(" pass word "), QStringLiteral(" pass word "), QStringLiteral(" 1234 "));
        page->updatePassword();
        QTRY_COMPARE(navigator->paths, QStringList{QStringLiteral("/login")});
        const QJsonObject body = services.server.lastRequest("/user/updatePassword")->json().toObject();
        QCOMPARE(body.value("password").toString(), QStringLiteral(" pass word "));
        QCOMPARE(body.value("confirmPassword").toString(), QStringLiteral(" pass word "));
        QCOMPARE(body.value("code").toString(), QStringLiteral("1234"));
        QCOMPARE(toasts.texts(ToastType::success), QStringList{QStringLiteral("密码修改成功，请重新登录")});
        QVERIFY(!services.core().user.isLoggedIn());
        QCOMPARE(services.server.requestCount("/user/logout"), 0);
        QVERIFY(page->passwordField()->text().isEmpty());
    }

    void aRefusedChangeKeepsTheFields() {
        services.server.setReply("POST", "/user/updatePassword", FakeReply::fail(500, QStringLiteral("验证码错误")));
        SecurityPrivacyPage *page = makePage();
        fill(page, QStringLiteral("abc123"), QStringLiteral("abc123"), QStringLiteral("1234"));
        page->updatePassword();
        QVERIFY(page->isBusy());
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(services.core().user.isLoggedIn());
        QCOMPARE(page->passwordField()->text(), QStringLiteral("abc123"));
        QVERIFY(navigator->paths.isEmpty());
    }

    void closingTheAccount_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("wrong password") << false;
    }
    void closingTheAccount() {
        QFETCH(bool, accepted);
        if (!accepted)
            services.server.setReply("POST", "/user/logOff", FakeReply::fail(500, QStringLiteral("密码错误")));
        SecurityPrivacyPage *page = makePage();
        page->openLogoffDialog();
        QPointer<LogoffConfirmDialog> dialog = page->logoffDialog();
        QVERIFY(dialog);
        dialog->passwordField()->setText(QStringLiteral(" secret "));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton, {}, dialog->confirmButton()->rect().center());
        QTRY_COMPARE(services.server.requestCount("/user/logOff"), 1);
        QCOMPARE(services.server.lastRequest("/user/logOff")->json().toObject().value("password").toString(),
                 QStringLiteral(" secret "));
        if (accepted) {
            QTRY_COMPARE(navigator->paths, QStringList{QStringLiteral("/login")});
            QCOMPARE(toasts.texts(ToastType::success), QStringList{QStringLiteral("账号已注销")});
            QVERIFY(!services.core().user.isLoggedIn());
            QTRY_VERIFY(!dialog || dialog->isClosing());
        } else {
            QTRY_VERIFY(!dialog->isBusy());
            QVERIFY(!dialog->isClosing());
            QCOMPARE(dialog->passwordField()->text(), QStringLiteral(" secret "));
            QVERIFY(services.core().user.isLoggedIn());
        }
    }

    void theClosingPasswordGoesWithItsDialog() {
        SecurityPrivacyPage *page = makePage();
        page->openLogoffDialog();
        QPointer<LogoffConfirmDialog> dialog = page->logoffDialog();
        QLineEdit *field = dialog->passwordField();
        field->setText(QStringLiteral("secret"));
        // A click on the barrier closes it without "取消".
        dialog->dismiss();
        QVERIFY(field->text().isEmpty());
        QCOMPARE(services.server.requestCount("/user/logOff"), 0);
    }
};

KIVO_TEST(TestSecurityPrivacyPage)
#include "test_security_privacy_page.moc"
