#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "api/user/user_api.h"
#include "cloud_server/cloud_server_page.h"
#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/server_power_buttons.h"
#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "kit/open_dialog.h"
#include "popups/popup_overlay.h"
#include "routes/route_observer.h"
#include "services/cloud_server/cloud_server_store.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;
using Action = ServerPowerButtons::Action;

// The home page of the whole client against the development server: the demo account's servers come live,
// are started and force-stopped, an expired one opens its renewal, an address is copied; the second account
// has none. Screenshots of the page with the legend open go under tests/gallery/.
class TestCloudServerDevServer : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<RouteObserver> observer; // as start-up installs it: leaving the area empties the list

    CloudServerPage *homePage() { return qobject_cast<CloudServerPage *>(ui.router->currentPage()); }

    static void hover(QWidget *w) {
        QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), w->rect().center()));
    }
    bool confirmOpenDialog() {
        ConfirmDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = liveDialog<ConfirmDialog>(ui.window->overlayHost())); },
                             kWaitBoundMs))
            return false;
        if (!QTest::qWaitFor([&] { return dialog->confirmButton()->isVisible(); }, kWaitBoundMs))
            return false;
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        return true;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        QVERIFY(QTest::qWaitForWindowExposed(ui.window.get()));
        toasts = std::make_unique<RecordingToasts>();
        observer = std::make_unique<RouteObserver>(*ui.router, ui.app.core->cloudServers);
    }
    void cleanupTestCase() {
        observer.reset();
        toasts.reset();
        ui.stop();
    }

    void demoServersComeLive() {
        // Every state text each card showed, in order.
        QHash<QString, QStringList> seen;
        auto *provider = &ui.app.core->cloudServers;
        QObject watching; // the recording ends with this test function
        connect(provider, &CloudServerStore::statusChanged, &watching, [&](const QString &id) {
            if (const auto record = provider->getServerById(id)) {
                const QString title = record->getDisplayStatusTitle();
                if (seen[id].isEmpty() || seen[id].last() != title)
                    seen[id].append(title);
            }
        });
        ui.router->go(QStringLiteral("/cloud-server"));
        QTRY_VERIFY(homePage());
        ServerList *list = homePage()->serverList();
        QTRY_COMPARE(list->cards().size(), 6);
        QCOMPARE(homePage()->countLabel()->text(), QStringLiteral("6"));
        const QHash<QString, QString> expected{{"cs-1001", "运行中"}, {"cs-1002", "已停止"},
                                               {"cs-1003", "安装中"}, {"cs-1004", "已过期"},
                                               {"cs-1005", "运行中"}, {"cs-1006", "无法连接，我们正在修复中..."}};
        // A server the pass has not reached yet reads "已停止" in grey too, so each first goes through "正在连接".
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (it.key() != "cs-1004")
                QTRY_VERIFY2(seen[it.key()].contains("正在连接"),
                             qPrintable(it.key() + ": " + seen[it.key()].join(",")));
            QTRY_COMPARE(list->card(it.key())->chipLabel()->text(), it.value());
        }
        // The usage follows the statistics.
        ServerCard *survival = list->card("cs-1001");
        QTRY_VERIFY(survival->usageLabel(1)->text() != "--");
        const QString memory = survival->usageLabel(1)->text();
        QTRY_VERIFY(survival->usageLabel(1)->text() != memory);

        hover(survival->chipLabel());
        QTRY_VERIFY(survival->legendPopup()->card() && survival->legendPopup()->card()->isVisible());
        QVERIFY(ui.shoot("cloud_server_home_legend"));
        hover(homePage()->createButton());
        QTRY_VERIFY(!survival->legendPopup()->card());
        QVERIFY(ui.shoot("cloud_server_home"));
    }

    void startAndForceStop() {
        ServerCard *terra = homePage()->serverList()->card("cs-1002");
        QTRY_VERIFY(terra->powerButtons()->isEnabled(Action::start));
        QTest::mouseClick(terra->powerButtons()->button(Action::start), Qt::LeftButton);
        QTRY_COMPARE(terra->chipLabel()->text(), QStringLiteral("运行中"));
        QTest::mouseClick(terra->powerButtons()->button(Action::stop), Qt::LeftButton);
        QTRY_COMPARE(terra->chipLabel()->text(), QStringLiteral("停止中"));
        QWidget *kill = terra->powerButtons()->button(Action::kill);
        QVERIFY(kill && kill->isEnabled());
        QTest::mouseClick(kill, Qt::LeftButton);
        QVERIFY(confirmOpenDialog());
        QTRY_COMPARE(terra->chipLabel()->text(), QStringLiteral("已停止"));
    }

    void copyAddressAndOpenTheExpiredServer() {
        ServerCard *survival = homePage()->serverList()->card("cs-1001");
        QTest::mouseClick(survival->addressLabel(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), survival->server()->addrPort);
        QVERIFY(!survival->server()->addrPort.isEmpty());
        QTRY_VERIFY(toasts->texts(ToastType::success).contains(QStringLiteral("地址已复制到剪贴板")));

        ServerCard *expired = homePage()->serverList()->card("cs-1004");
        QTest::mouseClick(expired->nameLabel(), Qt::LeftButton);
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/cloud-server/manage/cs-1004/renewal"));
    }

    // Every page of a server puts its title row in the same place: across the page's full width, from its left
    // edge.
    void pageTitlesLineUp_data() {
        QTest::addColumn<QString>("page");
        for (const char *page : {"dashboard", "console", "database", "backup", "port", "launch-settings",
                                 "game-settings", "reinstall", "upgrade", "renewal"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }
    void pageTitlesLineUp() {
        QFETCH(QString, page);
        const QString location = QStringLiteral("/cloud-server/manage/cs-1001/") + page;
        ui.router->go(location);
        QTRY_COMPARE(ui.router->currentLocation(), location);
        QWidget *shown = ui.router->currentPage();
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        auto *title = shown->findChild<CloudServerPageTitle *>();
        QVERIFY(title);
        QTRY_VERIFY(title->isVisible() && title->width() > 0);
        QTRY_COMPARE(title->mapTo(shown, QPoint(0, 0)).x(), 0);
        QTRY_COMPARE(title->width(), shown->width());
    }

    void secondAccountHasNoServer() {
        ui.router->go(QStringLiteral("/frp"));
        QTRY_VERIFY(ui.app.core->cloudServers.servers().isEmpty());
        await(ui.app.core->user.logout());
        const QJsonObject payload =
            await(UserApi(ui.app.core->api).pwdLogin(QStringLiteral("13800138001"), QStringLiteral("kivo1234")));
        await(ui.app.core->user.saveUserInfo(payload));
        QVERIFY(ui.app.core->user.isLoggedIn());
        ui.router->go(QStringLiteral("/cloud-server"));
        QTRY_VERIFY(homePage());
        ServerList *list = homePage()->serverList();
        QTRY_COMPARE(list->view(), ServerList::View::empty);
        QCOMPARE(list->currentView()->objectName(), QStringLiteral("NoServerPlaceholder"));
        QCOMPARE(homePage()->countLabel()->text(), QStringLiteral("--"));
        QVERIFY(ui.shoot("cloud_server_no_server"));
    }
};

KIVO_TEST(TestCloudServerDevServer)
#include "test_cloud_server_devserver.moc"
