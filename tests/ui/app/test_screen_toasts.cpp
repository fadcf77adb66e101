#include "kit/open_dialog.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"

#include "app/main_app.h"
#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "frame/title_bar/title_bar.h"
#include "overlay/overlay_host.h"
#include "pages/account/tray_settings.h"
#include "pages/friend/black_list/black_list_page.h"
#include "routes/app_router.h"
#include "services/toasts.h"
#include "toasts/toast_widget.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// A screen's toasts, given through its area's services, show on the overlay host of the main window
// that holds it: the client as start-up assembles it, with the app's own toast manager.
class TestScreenToasts : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<MainWindow> window;
    MainApp *mainApp = nullptr;

    // The texts of the toasts shown over the main window.
    QStringList shownToasts() const {
        QStringList texts;
        for (auto *toast : window->overlayHost()->findChildren<ToastWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (toast->isVisibleTo(window.get()))
                texts.append(toast->text());
        return texts;
    }

    // What the member does on the screen at the row's location to get its toast.
    void act(const QString &area) {
        if (area == QLatin1String("login")) {
            auto *phone = window->findChild<QLineEdit *>(QStringLiteral("phoneField"));
            QVERIFY(phone);
            QTest::keyClick(phone, Qt::Key_Return);
        } else if (area == QLatin1String("friends")) {
            auto *page = qobject_cast<BlackListPage *>(mainApp->router().currentPage());
            QVERIFY(page);
            QTRY_COMPARE(page->cards().size(), 1);
            auto *remove = page->cards().first()->findChild<AppButton *>(QStringLiteral("blackListRemove"));
            QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
            ConfirmDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = liveDialog<ConfirmDialog>(window->overlayHost())));
            dialog->confirm();
        } else if (area == QLatin1String("frame")) {
            auto *bar = window->findChild<TitleBar *>();
            QVERIFY(bar);
            QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
            SettingsOverlay *overlay = nullptr;
            QTRY_VERIFY((overlay = window->overlayHost()->findChild<SettingsOverlay *>()));
            overlay->choose(QStringLiteral("系统设置"));
            auto *tray = qobject_cast<TraySettings *>(overlay->currentPage());
            QVERIFY(tray);
            QTRY_VERIFY(tray->resetButton()->isVisible());
            QTest::mouseClick(tray->resetButton(), Qt::LeftButton, {}, tray->resetButton()->rect().center());
        }
    }

private slots:
    void initTestCase() {
        fixture.setUp(true, AppServicesFixture::ScreenToasts::manager);
        // A toast stays until the test has seen it, however slow the machine.
        fixture.services().toasts.setTimings(0, 3600000);
        fixture.server.setReply(
            "GET", "/userBlacklist/getBlacklist",
            FakeReply::ok(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", "b1"},
                                                                      {"userId", "10001"},
                                                                      {"beUserId", "u1"},
                                                                      {"createTime", "2026-01-05T10:00:00"},
                                                                      {"nickname", "玩家1"},
                                                                      {"nicknameCode", "0042"},
                                                                      {"headPortrait", ""}}}}}));
        fixture.server.setReply("POST", "/userBlacklist/removeFromBlacklist/*", FakeReply::ok());
    }
    void cleanup() {
        window.reset();
        mainApp = nullptr;
        fixture.reset();
        fixture.server.clearRequests();
    }
    void cleanupTestCase() { fixture.tearDown(); }

    void aScreensToastShowsOverItsMainWindow_data() {
        QTest::addColumn<QString>("area");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("toast");
        QTest::newRow("sign-in screen") << "login" << false << "/login" << QStringLiteral("请输入手机号和密码");
        QTest::newRow("friends area") << "friends" << true << "/friend/friend-info/blacklist"
                                      << QStringLiteral("已成功移出黑名单");
        QTest::newRow("frame's settings")
            << "frame" << true << "/friend/friend-info/online" << QStringLiteral("已重置退出选择设置");
    }
    void aScreensToastShowsOverItsMainWindow() {
        QFETCH(QString, area);
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, toast);
        if (signedIn)
            fixture.signIn();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 720);
        mainApp = new MainApp(
            window.get(), [signedIn]() -> QCoro::Task<bool> { co_return signedIn; }, fixture.services());
        // Only the area's services carry a screen's toasts: the core's front is left without a sink.
        Toasts::installSink(nullptr);
        mainApp->start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString first = signedIn ? QStringLiteral("/friend/friend-info/online") : QStringLiteral("/login");
        QTRY_COMPARE(mainApp->router().currentLocation(), first);
        mainApp->router().go(location);
        QTRY_COMPARE(mainApp->router().currentLocation(), location);
        QVERIFY(!shownToasts().contains(toast));
        act(area);
        QTRY_VERIFY2(shownToasts().contains(toast), qPrintable(shownToasts().join(u'|')));
    }

    // A save bar shown at the bottom of a page keeps the toasts off its buttons, and the room around its card for
    // the shadow lets a press through to what lies beneath.
    void aSaveBarKeepsToastsOffAndPressesThrough() {
        fixture.signIn();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 720);
        mainApp = new MainApp(
            window.get(), []() -> QCoro::Task<bool> { co_return true; }, fixture.services());
        mainApp->start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(mainApp->router().currentLocation(), QStringLiteral("/friend/friend-info/online"));

        // A settings page over the window's content, with a button just above where the bar's card will lie.
        auto *page = new QWidget(window->content());
        page->setGeometry(window->content()->rect());
        page->show();
        page->raise();
        auto *bar = new SaveBar(page);
        bar->setBarVisible(true);
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isVisible());
        const QRect card = bar->barRect().translated(bar->pos());
        int presses = 0;
        auto *above = new QPushButton(QStringLiteral("上方"), page);
        above->setGeometry(card.left() + 40, card.top() - 30, 160, 26);
        connect(above, &QPushButton::clicked, [&presses] { ++presses; });
        above->show();
        // The bar lies over the page's other children, as it does when it shows over a settings page.
        bar->setBarVisible(true);
        // As the window delivers a press: to the widget under the pointer.
        const QPoint justAbove = page->mapTo(window.get(), QPoint(above->geometry().center().x(), card.top() - 6));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, justAbove);
        QCOMPARE(presses, 1);

        fixture.services().toasts.showError(QStringLiteral("保存失败，请重试"));
        fixture.services().toasts.showError(QStringLiteral("第二条"));
        OverlayHost *host = window->overlayHost();
        const auto inHost = [host](QWidget *w) {
            return QRect(host->mapFromGlobal(w->mapToGlobal(QPoint())), w->size());
        };
        QList<ToastWidget *> toasts;
        QTRY_COMPARE((toasts = fixture.services().toasts.toasts()).size(), 2);
        for (ToastWidget *toast : toasts) {
            QTRY_VERIFY(toast->isVisible());
            const QRect box(host->mapFromGlobal(toast->parentWidget()->mapToGlobal(toast->boxGeometry().topLeft())),
                            toast->boxGeometry().size());
            for (QWidget *button :
                 {static_cast<QWidget *>(bar->saveButton()), static_cast<QWidget *>(bar->resetButton())})
                QVERIFY2(!box.intersects(inHost(button)), qPrintable(toast->text()));
        }
    }
};

KIVO_TEST(TestScreenToasts)
#include "test_screen_toasts.moc"
