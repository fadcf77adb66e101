#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"

#include "build_settings.h"
#include "cloud_server/cloud_server_page.h"
#include "cloud_server/select_game_page.h"
#include "cloud_server/select_package/select_package_page.h"
#include "cloud_server/server_manage/dashboard/server_dashboard_page.h"
#include "cloud_server/server_manage/dashboard/server_info_card.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "cloud_server/server_manage/tutorial/tutorial_page.h"
#include "cloud_server/widgets/page_header.h"
#include "controls/icon_button.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/invite/channel_invite_page.h"
#include "pages/channel/text_channel_page.h"
#include "pages/error_page.h"
#include "pages/friend/black_list/black_list_page.h"
#include "pages/friend/friend_info_page.h"
#include "pages/friend/friend_request/friend_request_page.h"
#include "pages/friend/online/online_friend_page.h"
#include "pages/friend/session_item_page.h"
#include "pages/game/category_game_page.h"
#include "pages/game/hot_game_page.h"
#include "pages/game/room/room_detail_page.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "pages/login_page/login_page.h"
#include "pages/placeholder_page.h"
#include "pages/store/store_page.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/auth_guard.h"
#include "routes/frame_shell.h"
#include "routes/placeholder_shell.h"
#include "routes/route_observer.h"
#include "services/cloud_server/cloud_server_store.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// A guard answer the test releases by hand.
class AppRouterGate : public QObject {
    Q_OBJECT
public:
    void release() { emit opened(); }
    QCoro::Task<void> wait() { co_await qCoro(this, &AppRouterGate::opened); }

signals:
    void opened();
};

} // namespace

class TestAppRouter : public QObject {
    Q_OBJECT

    FakeApiServer server;
    AppServicesFixture app;

    std::unique_ptr<AppRouter> guardedRouter(const AuthGuard &check) {
        return std::make_unique<AppRouter>(AppRoutes::build(*app.services),
                                           [&check](const QString &l) { return check.guard(l); });
    }

    bool signedIn = false;
    std::unique_ptr<QWidget> window;
    AuthGuard guard{[this]() -> QCoro::Task<bool> { co_return signedIn; }};

    std::unique_ptr<AppRouter> makeRouter(std::vector<RouteDefinition> routes) {
        auto router = std::make_unique<AppRouter>(std::move(routes),
                                                  [this](const QString &location) { return guard.guard(location); });
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(router->rootWidget());
        window->show();
        return router;
    }

    static PlaceholderPage *shownPage(const AppRouter &router) {
        auto *page = qobject_cast<PlaceholderPage *>(router.currentPage());
        return page && page->isVisible() ? page : nullptr;
    }

    template <typename T> static T *visibleShell(const AppRouter &router, const QString &name) {
        for (auto *shell : router.rootWidget()->findChildren<T *>(name))
            if (shell->isVisible())
                return shell;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(server.listen());
        app.build(server);
    }
    void cleanupTestCase() {
        window.reset();
        app.tearDown();
    }
    void cleanup() { window.reset(); }

    void guardTable_data() {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("redirect");
        const QString home = QStringLiteral("/friend/friend-info/online");
        QTest::newRow("out: login stays") << false << "/login"
                                          << "";
        QTest::newRow("out: register stays") << false << "/register"
                                             << "";
        QTest::newRow("out: forget-password stays") << false << "/forget-password"
                                                    << "";
        QTest::newRow("out: invitation stays") << false << "/invite/AbC123"
                                               << "";
        QTest::newRow("out: login with query stays") << false << "/login?code=KIVO01"
                                                     << "";
        QTest::newRow("out: bare /invite to login") << false << "/invite"
                                                    << "/login";
        QTest::newRow("out: /loginx to login") << false << "/loginx"
                                               << "/login";
        QTest::newRow("out: friends to login") << false << "/friend/friend-info/online"
                                               << "/login";
        QTest::newRow("out: root to login") << false << "/"
                                            << "/login";
        QTest::newRow("in: login sent on") << true << "/login" << home;
        QTest::newRow("in: register sent on") << true << "/register" << home;
        QTest::newRow("in: forget-password sent on") << true << "/forget-password" << home;
        QTest::newRow("in: invitation stays") << true << "/invite/AbC123"
                                              << "";
        QTest::newRow("in: store stays") << true << "/store"
                                         << "";
        QTest::newRow("in: root stays") << true << "/"
                                        << "";
    }
    void guardTable() {
        QFETCH(bool, in);
        QFETCH(QString, location);
        QFETCH(QString, redirect);
        signedIn = in;
        QCOMPARE(test::await(guard.guard(location)).value_or(QString()), redirect);
    }

    // The client's table: the start and the sign-in screen, with the signed-in area asked for by the first
    // location the table does not match, once; the sign-in screen never asks for it.
    void signedInAreaComesWithItsFirstLocation() {
        int asked = 0;
        signedIn = false;
        auto router = makeRouter(AppRoutes::signedOut(*app.services));
        router->setLateRoutes([this, &asked] {
            ++asked;
            return AppRoutes::signedIn(*app.services);
        });
        router->go(QStringLiteral("/"));
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/login"));
        auto *login = qobject_cast<LoginPage *>(router->currentPage());
        QVERIFY(login && login->isVisible());
        QCOMPARE(asked, 0);

        signedIn = true;
        router->go(QStringLiteral("/store"));
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/store"));
        auto *store = qobject_cast<StorePage *>(router->currentPage());
        QVERIFY(store && store->isVisible());
        QVERIFY(visibleShell<FrameShell>(*router, "frameShell"));
        router->go(QStringLiteral("/friend/friend-info/blacklist"));
        QTRY_VERIFY(qobject_cast<BlackListPage *>(router->currentPage()));
        QVERIFY(router->currentPage()->isVisible());
        // An unknown location still shows the error page, without asking again.
        router->go(QStringLiteral("/nowhere"));
        QTRY_VERIFY(qobject_cast<ErrorPage *>(router->currentPage()));
        QCOMPARE(asked, 1);
    }

    void navigation_data() {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("finalLocation");
        QTest::addColumn<int>("redirects");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("values"); // name=value pairs the page was given

        QTest::newRow("signed in: / takes two redirects")
            << true << "/" << QVariant() << "/friend/friend-info/online" << 2 << "OnlineFriendPage" << QStringList{};
        QTest::newRow("signed out: / shows the sign-in page")
            << false << "/" << QVariant() << "/login" << 1 << "LoginPage" << QStringList{};
        QTest::newRow("signed out: invitation opens without redirect")
            << false << "/invite/AbC123" << QVariant() << "/invite/AbC123" << 0 << "ChannelInvitePage"
            << QStringList{"code=AbC123"};
        QTest::newRow("friend-info shows the online tab")
            << true << "/friend/friend-info" << QVariant() << "/friend/friend-info/online" << 1 << "OnlineFriendPage"
            << QStringList{};
        QTest::newRow("blacklist tab") << true << "/friend/friend-info/blacklist" << QVariant()
                                       << "/friend/friend-info/blacklist" << 0 << "BlackListPage" << QStringList{};
        QTest::newRow("conversation") << true << "/friend/session-item/s-9" << QVariant() << "/friend/session-item/s-9"
                                      << 0 << "SessionItemPage" << QStringList{"sessionId=s-9", "session=none"};
        FriendSession given;
        given.id = QStringLiteral("s-9");
        given.title = QStringLiteral("阿柯");
        QTest::newRow("conversation with its record")
            << true << "/friend/session-item/s-9" << QVariant::fromValue(given) << "/friend/session-item/s-9" << 0
            << "SessionItemPage" << QStringList{"sessionId=s-9", "session=阿柯"};
        QTest::newRow("manage/<id> shows the dashboard")
            << true << "/cloud-server/manage/42" << QVariant() << "/cloud-server/manage/42/dashboard" << 1
            << "ServerDashboardPage" << QStringList{"serverId=42"};
        QTest::newRow("management tutorial")
            << true << "/cloud-server/manage/42/tutorial" << QVariant() << "/cloud-server/manage/42/tutorial" << 0
            << "TutorialPage" << QStringList{};
        QTest::newRow("package page") << true << "/cloud-server/select-package/3/%E6%88%91%E7%9A%84" << QVariant()
                                      << "/cloud-server/select-package/3/%E6%88%91%E7%9A%84" << 0 << "SelectPackagePage"
                                      << QStringList{"gameId=3", "gameName=我的"};
        // The game picker encodes the display name as one segment; it arrives whole.
        const QString odd = QStringLiteral("a/b?c#d e 世界");
        QTest::newRow("package page: a name with / ? # and spaces")
            << true << SelectGamePage::packagePath(12, odd) << QVariant() << SelectGamePage::packagePath(12, odd) << 0
            << "SelectPackagePage" << QStringList{"gameId=12", "gameName=" + odd};
        QTest::newRow("rooms without extra: unknown game")
            << true << "/games/rooms/7" << QVariant() << "/games/rooms/7" << 0 << "GameRoomsPage"
            << QStringList{"gameId=7", "gameTitle=未知游戏", "gameClassId=", "gameClassName="};
        QTest::newRow("rooms with extra")
            << true << "/games/rooms/7"
            << QVariant(
                   QVariantMap{{"gameTitle", "我的世界"}, {"gameClassId", "hot-game"}, {"gameClassName", "热门游戏"}})
            << "/games/rooms/7" << 0 << "GameRoomsPage"
            << QStringList{"gameTitle=我的世界", "gameClassId=hot-game", "gameClassName=热门游戏"};
        QTest::newRow("hot games") << true << "/games/hot-game" << QVariant(QVariantMap{{"className", "热门游戏"}})
                                   << "/games/hot-game" << 0 << "HotGamePage" << QStringList{"className=热门游戏"};
        QTest::newRow("category search") << true << "/games/search-game"
                                         << QVariant(QVariantMap{{"className", "搜索"}, {"search", "mc"}})
                                         << "/games/search-game" << 0 << "CategoryGamePage"
                                         << QStringList{"classId=search-game", "className=搜索", "search=mc"};
        QTest::newRow("room detail") << true << "/games/room-detail/r1" << QVariant() << "/games/room-detail/r1" << 0
                                     << "RoomDetailPage" << QStringList{"roomId=r1"};
        QTest::newRow("bare server path: empty channel")
            << true << "/channel/5" << QVariant() << "/channel/5/" << 1 << "TextChannelPage"
            << QStringList{"channelId=5", "subChannel="};
        QTest::newRow("text channel") << true << "/channel/5/c9" << QVariant() << "/channel/5/c9" << 0
                                      << "TextChannelPage" << QStringList{"channelId=5", "subChannel=c9"};
        QTest::newRow("store") << true << "/store" << QVariant() << "/store" << 0 << "StorePage" << QStringList{};
    }
    void navigation() {
        QFETCH(bool, in);
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        QFETCH(QString, finalLocation);
        QFETCH(int, redirects);
        QFETCH(QString, page);
        QFETCH(QStringList, values);
        signedIn = in;
        auto router = makeRouter(AppRoutes::build(*app.services));
        router->go(location, extra);
        QTRY_COMPARE(router->currentLocation(), finalLocation);
        QCOMPARE(router->lastRedirectCount(), redirects);
        QVERIFY(router->errorText().isEmpty());
        if (page == QLatin1String("LoginPage")) {
            // The sign-in screen is the real one, no longer a placeholder.
            auto *login = qobject_cast<LoginPage *>(router->currentPage());
            QVERIFY(login && login->isVisible());
            return;
        }
        if (page == QLatin1String("ChannelInvitePage")) {
            auto *invite = qobject_cast<ChannelInvitePage *>(router->currentPage());
            QVERIFY(invite && invite->isVisible());
            return;
        }
        if (page == QLatin1String("ServerDashboardPage")) {
            // The real dashboard inside the real management shell; the list is empty, so the server is unknown.
            auto *dashboard = qobject_cast<ServerDashboardPage *>(router->currentPage());
            QVERIFY(dashboard && dashboard->isVisible());
            QVERIFY(dashboard->infoCard()->showsUnknown());
            auto *shell = dashboard->parentWidget()
                              ? qobject_cast<ServerManagePage *>(dashboard->parentWidget()->parentWidget())
                              : nullptr;
            QVERIFY(shell);
            QVERIFY(shell->isSelected(QStringLiteral("dashboard")));
            QCOMPARE(shell->headerText(), QStringLiteral("未知服务器"));
            return;
        }
        if (page == QLatin1String("TutorialPage")) {
            // The real page, with the support contact of the build settings.
            auto *tutorial = qobject_cast<TutorialPage *>(router->currentPage());
            QVERIFY(tutorial && tutorial->isVisible());
            QCOMPARE(tutorial->text("supportName"), QString::fromUtf8(build::kSupportName));
            QCOMPARE(tutorial->text("supportWeChat"),
                     QStringLiteral("微信号：") + QString::fromUtf8(build::kSupportWeChat));
            QCOMPARE(tutorial->text("supportQq"), QStringLiteral("QQ号：") + QString::fromUtf8(build::kSupportQq));
            return;
        }
        if (page == QLatin1String("HotGamePage")) {
            auto *hot = qobject_cast<HotGamePage *>(router->currentPage());
            QVERIFY(hot && hot->isVisible());
            return;
        }
        if (page == QLatin1String("CategoryGamePage")) {
            auto *category = qobject_cast<CategoryGamePage *>(router->currentPage());
            QVERIFY(category && category->isVisible());
            QCOMPARE(category->classId(), QStringLiteral("search-game"));
            QCOMPARE(category->heading(), QStringLiteral("搜索"));
            return;
        }
        if (page == QLatin1String("GameRoomsPage")) {
            auto *rooms = qobject_cast<GameRoomsPage *>(router->currentPage());
            QVERIFY(rooms && rooms->isVisible());
            const QHash<QString, QString> fields{{"gameId", rooms->route().gameId},
                                                 {"gameTitle", rooms->route().gameTitle},
                                                 {"gameClassId", rooms->route().gameClassId},
                                                 {"gameClassName", rooms->route().gameClassName}};
            for (const auto &pair : values)
                QCOMPARE(fields.value(pair.section('=', 0, 0)), pair.section('=', 1));
            return;
        }
        if (page == QLatin1String("RoomDetailPage")) {
            auto *room = qobject_cast<RoomDetailPage *>(router->currentPage());
            QVERIFY(room && room->isVisible());
            QCOMPARE(room->roomId(), QStringLiteral("r1"));
            return;
        }
        if (page == QLatin1String("SessionItemPage")) {
            auto *conversation = qobject_cast<SessionItemPage *>(router->currentPage());
            QVERIFY(conversation);
            QCOMPARE(conversation->sessionId(), QStringLiteral("s-9"));
            const QString given = values.last().section('=', 1);
            QCOMPARE(conversation->session() ? conversation->session()->title : QStringLiteral("none"), given);
            return;
        }
        if (page == QLatin1String("OnlineFriendPage")) {
            auto *online = qobject_cast<OnlineFriendPage *>(router->currentPage());
            QVERIFY(online && online->isVisible());
            auto *info = visibleShell<FriendInfoPage>(*router, "FriendInfoPage");
            QVERIFY(info);
            QCOMPARE(info->currentTab(), QStringLiteral("online"));
            return;
        }
        if (page == QLatin1String("BlackListPage")) {
            QVERIFY(qobject_cast<BlackListPage *>(router->currentPage()));
            QCOMPARE(visibleShell<FriendInfoPage>(*router, "FriendInfoPage")->currentTab(),
                     QStringLiteral("blacklist"));
            return;
        }
        if (page == QLatin1String("TextChannelPage")) {
            auto *channel = qobject_cast<TextChannelPage *>(router->currentPage());
            QVERIFY(channel && channel->isVisible());
            QCOMPARE(QStringLiteral("channelId=") + channel->channelId(), values.at(0));
            QCOMPARE(QStringLiteral("subChannel=") + channel->subChannel(), values.at(1));
            auto *server = visibleShell<ChannelPage>(*router, "ChannelPage");
            QVERIFY(server);
            QCOMPARE(server->channelId(), channel->channelId());
            return;
        }
        if (page == QLatin1String("SelectPackagePage")) {
            auto *purchase = qobject_cast<SelectPackagePage *>(router->currentPage());
            QVERIFY(purchase && purchase->isVisible());
            QCOMPARE(QStringLiteral("gameId=") + purchase->gameId(), values.at(0));
            QCOMPARE(QStringLiteral("gameName=") + purchase->gameName(), values.at(1));
            QCOMPARE(purchase->header()->titleLabel()->text(), "选择云服游戏 > " + values.at(1).section('=', 1));
            QCOMPARE(purchase->form().nestId, purchase->gameId());
            return;
        }
        if (page == QLatin1String("StorePage")) {
            auto *store = qobject_cast<StorePage *>(router->currentPage());
            QVERIFY(store && store->isVisible());
            return;
        }
        auto *shown = shownPage(*router);
        QVERIFY(shown);
        QCOMPARE(shown->pageName(), page);
        for (const auto &pair : values)
            QCOMPARE(shown->value(pair.section('=', 0, 0)), pair.section('=', 1));
    }

    void shellsStayWhileTheirPagesChange() {
        signedIn = true;
        auto router = makeRouter(AppRoutes::build(*app.services));
        router->go("/friend/friend-info/online");
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/friend/friend-info/online"));
        auto *frame = visibleShell<FrameShell>(*router, "frameShell");
        auto *hub = visibleShell<FriendInfoPage>(*router, "FriendInfoPage");
        QVERIFY(frame && hub);
        QCOMPARE(hub->currentTab(), QStringLiteral("online"));
        router->go("/friend/friend-info/request");
        QTRY_VERIFY(qobject_cast<FriendRequestPage *>(router->currentPage()));
        QCOMPARE(visibleShell<FrameShell>(*router, "frameShell"), frame);
        QCOMPARE(visibleShell<FriendInfoPage>(*router, "FriendInfoPage"), hub);
        QCOMPARE(hub->currentTab(), QStringLiteral("request"));
        // A tap on a segment goes to its tab's path.
        QTest::mouseClick(hub->segment("all"), Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/friend/friend-info/all"));
        QCOMPARE(hub->currentTab(), QStringLiteral("all"));
        // Another area keeps the frame but drops the friends hub.
        router->go("/store");
        QTRY_VERIFY(qobject_cast<StorePage *>(router->currentPage()));
        QCOMPARE(visibleShell<FrameShell>(*router, "frameShell"), frame);
        QTRY_VERIFY(!router->rootWidget()->findChild<FriendInfoPage *>("FriendInfoPage"));
    }

    void pushedPageReturnsToThePageBelow() {
        signedIn = true;
        auto router = makeRouter(AppRoutes::build(*app.services));
        router->go("/cloud-server");
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/cloud-server"));
        QPointer<QWidget> home = router->currentPage();
        router->push("/cloud-server/select-game");
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/cloud-server/select-game"));
        auto *select = qobject_cast<SelectGamePage *>(router->currentPage());
        QVERIFY(select && select->isVisible());
        QVERIFY(!home->isVisible());
        QTest::mouseClick(select->header()->backButton(), Qt::LeftButton); // the page's back arrow pops it
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/cloud-server"));
        QCOMPARE(router->currentPage(), home.data()); // kept, not rebuilt
        QVERIFY(home->isVisible());
        QVERIFY(!router->canPop());
    }

    void backFromAnUnstackedPageGoesToTheParentRoute() {
        signedIn = true;
        auto router = makeRouter(AppRoutes::build(*app.services));
        router->go("/cloud-server/select-game");
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/cloud-server/select-game"));
        QVERIFY(router->canPop());
        auto *select = qobject_cast<SelectGamePage *>(router->currentPage());
        QVERIFY(select);
        QTest::mouseClick(select->header()->backButton(), Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/cloud-server"));
        QVERIFY(qobject_cast<CloudServerPage *>(router->currentPage()));
    }

    void unknownPathShowsTheErrorPage() {
        signedIn = true;
        auto router = makeRouter(AppRoutes::build(*app.services));
        router->go("/nowhere/at/all");
        QTRY_VERIFY(qobject_cast<ErrorPage *>(router->currentPage()));
        QVERIFY(router->currentPage()->isVisible());
        QVERIFY(router->errorText().contains("/nowhere/at/all"));
        QVERIFY(router->hasContext());
        QCOMPARE(router->currentPath(), QStringLiteral("/nowhere/at/all"));
        // What the member reads there is Chinese; the router's own error text stays for the log.
        QCOMPARE(router->currentPage()->findChild<QLabel *>("errorTitle")->text(), QStringLiteral("页面不存在"));
        QCOMPARE(router->currentPage()->findChild<QLabel *>("errorDetail")->text(),
                 QStringLiteral("找不到页面: /nowhere/at/all"));
        // Its button leads home; signed in that is the online friends tab.
        auto *home = router->currentPage()->findChild<QAbstractButton *>("errorHomeButton");
        QVERIFY(home);
        QCOMPARE(home->text(), QStringLiteral("返回首页"));
        QTest::mouseClick(home, Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/friend/friend-info/online"));
    }

    void redirectLimit_data() {
        QTest::addColumn<int>("pageAt");
        QTest::addColumn<bool>("error");
        QTest::newRow("five redirects pass") << 5 << false;
        QTest::newRow("six redirects fail") << 6 << true;
    }
    void redirectLimit() {
        QFETCH(int, pageAt);
        QFETCH(bool, error);
        signedIn = true;
        // "/r/<n>" redirects to "/r/<n+1>" until n reaches pageAt.
        RouteDefinition hop = RouteDefinition::makePage("/r/:n", [](const RouteState &s) -> QWidget * {
            return new PlaceholderPage("Hop", {{"n", s.param("n")}});
        });
        hop.redirect = [pageAt](const RouteState &s) -> std::optional<QString> {
            const int n = s.param("n").toInt();
            if (n >= pageAt)
                return std::nullopt;
            return QStringLiteral("/r/%1").arg(n + 1);
        };
        std::vector<RouteDefinition> routes;
        routes.push_back(std::move(hop));
        auto router = makeRouter(std::move(routes));
        QSignalSpy changed(router.get(), &AppRouter::locationChanged);
        router->go("/r/0");
        QTRY_COMPARE(changed.count(), 1);
        if (error) {
            QVERIFY(qobject_cast<ErrorPage *>(router->currentPage()));
            QVERIFY(router->errorText().contains("redirect"));
        } else {
            QVERIFY(router->errorText().isEmpty());
            QCOMPARE(shownPage(*router)->value("n"), QStringLiteral("5"));
            QCOMPARE(router->lastRedirectCount(), 5);
        }
    }

    void routeObserverResetsOnceWhenLeavingCloudServers() {
        signedIn = true;
        auto router = makeRouter(AppRoutes::build(*app.services));
        auto &provider = app.core->cloudServers;
        int disconnects = 0;
        int clears = 0;
        provider.setConnectionHooks([&] { ++disconnects; }, [&] { ++clears; });
        RouteObserver observer(*router, provider);

        auto visit = [&](const QString &location) {
            router->go(location);
            QTRY_COMPARE(router->currentLocation(), location);
            QCoreApplication::processEvents();
        };
        // The home page loads the list itself, so the provider notifies on its own; the resets are counted
        // by the connection hooks they run.
        visit("/cloud-server");
        visit("/cloud-server/manage/1/console");
        visit("/cloud-server");
        QCOMPARE(clears, 0);
        QCOMPARE(disconnects, 0);
        visit("/friend/friend-info/online");
        QTRY_COMPARE(clears, 1);
        QCOMPARE(disconnects, 1);
        QVERIFY(!provider.isLoading());
        visit("/store");
        visit("/hot-channel");
        QCOMPARE(clears, 1);
        visit("/cloud-server");
        visit("/games/hot-game");
        QTRY_COMPARE(clears, 2);
        provider.setConnectionHooks({}, {});
    }

    void laterNavigationWinsOverASlowGuard() {
        // The first navigation's guard answers only after the second navigation has finished.
        AppRouterGate gate;
        bool slow = true;
        AuthGuard::SignedInCheck check = [&]() -> QCoro::Task<bool> {
            if (slow) {
                slow = false;
                auto waiting = gate.wait();
                co_await waiting;
            }
            co_return true;
        };
        AuthGuard slowGuard(check);
        auto router = guardedRouter(slowGuard);
        router->go("/store");
        router->go("/frp");
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/frp"));
        gate.release();
        QCOMPARE(router->currentLocation(), QStringLiteral("/frp"));
        QCOMPARE(router->currentPage()->objectName(), QStringLiteral("FrpPage"));
    }

    void routerGoneWhileTheGuardWaitsIsHarmless() {
        AppRouterGate gate;
        AuthGuard::SignedInCheck check = [&]() -> QCoro::Task<bool> {
            auto waiting = gate.wait();
            co_await waiting;
            co_return true;
        };
        AuthGuard slowGuard(check);
        auto router = guardedRouter(slowGuard);
        router->go("/store");
        router.reset();
        gate.release(); // the navigation resumes without its router and must leave it alone
        for (QWidget *widget : QApplication::allWidgets())
            QVERIFY(!qobject_cast<StorePage *>(widget));
    }
};

KIVO_TEST(TestAppRouter)
#include "test_app_router.moc"
