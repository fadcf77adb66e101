#include "routes/app_routes.h"

#include "app/app_services.h"
#include "pages/friend/add/add_friend_page.h"
#include "pages/friend/all/all_friend_page.h"
#include "pages/friend/black_list/black_list_page.h"
#include "pages/friend/friend_info_page.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/friend_request/friend_request_page.h"
#include "pages/friend/online/online_friend_page.h"
#include "pages/friend/session_item_page.h"
#include "pages/frp/frp_page.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_page.h"
#include "pages/game/hot_game_page.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "pages/login_page/login_page.h"
#include "pages/placeholder_page.h"
#include "pages/store/store_page.h"
#include "routes/app_router.h"
#include "routes/frame_shell.h"
#include "routes/placeholder_shell.h"
#include "services/api_service.h"
#include "services/image_loader.h"
#include "widgets/friend/add_friend_request_dialog.h"

#include <QPointer>
#include <QRegularExpression>

namespace kivo {

namespace {

using Values = PlaceholderPage::Values;

// The screens of areas not built yet; each area replaces its builder here.
PageBuilder placeholder(const QString &name, std::function<Values(const RouteState &)> values = {}) {
    return [name, values](const RouteState &state) -> QWidget * {
        return new PlaceholderPage(name, values ? values(state) : Values{});
    };
}

ShellBuilder placeholderShell(const QString &name, PlaceholderShell::ValuesOf values = {}) {
    return [name, values](const RouteState &) -> RouteShell * { return new PlaceholderShell(name, values); };
}

Values serverIdOf(const RouteState &s) { return {{QStringLiteral("serverId"), s.param(QStringLiteral("serverId"))}}; }

SessionItemPage *sessionItemPage(AppServices &services, const RouteState &s) {
    CoreServices &core = services.core;
    std::optional<FriendSession> session;
    if (s.extra.metaType() == QMetaType::fromType<FriendSession>())
        session = s.extra.value<FriendSession>();
    SessionItemPage::Services pageServices{FriendSessionApi(core.api, core.friendSessions),
                                           FriendRecordApi(core.api),
                                           SessionItemService(FriendRecordApi(core.api), FileApi(core.api), core.user),
                                           core.webSocket,
                                           core.preferences,
                                           services.images};
    auto *page = new SessionItemPage(s.param(QStringLiteral("sessionId")), session, pageServices);
    ApiService *api = &core.api;
    ImageLoader *images = &services.images;
    QObject::connect(page, &SessionItemPage::addFriendRequested, page,
                     [page, api, images](const UserSearchResult &user) {
                         showAddFriendRequestDialog(page, FriendAskApi(*api), user, images);
                     });
    return page;
}

std::vector<RouteDefinition> friendRoutes(AppServices &services) {
    CoreServices *core = &services.core;
    ImageLoader *images = &services.images;
    std::vector<RouteDefinition> tabs{
        RouteDefinition::makePage(QStringLiteral("friend-info/online"),
                                  [core, images](const RouteState &s) -> QWidget * {
                                      return new OnlineFriendPage(FriendRelationApi(core->api), *s.router, images);
                                  }),
        RouteDefinition::makePage(QStringLiteral("friend-info/all"),
                                  [core, images](const RouteState &s) -> QWidget * {
                                      return new AllFriendPage(FriendRelationApi(core->api), *s.router, images);
                                  }),
        RouteDefinition::makePage(QStringLiteral("friend-info/request"),
                                  [core, images](const RouteState &) -> QWidget * {
                                      return new FriendRequestPage(FriendAskApi(core->api), images);
                                  }),
        RouteDefinition::makePage(
            QStringLiteral("friend-info/blacklist"),
            [core](const RouteState &) -> QWidget * { return new BlackListPage(UserBlacklistApi(core->api)); }),
        RouteDefinition::makePage(
            QStringLiteral("friend-info/add"),
            [core, images](const RouteState &) -> QWidget * { return new AddFriendPage(core->api, images); }),
    };
    auto emptyView = [](const RouteState &) -> QWidget * { return new QWidget; };
    auto infoShell = [](const RouteState &s) -> RouteShell * {
        auto *page = new FriendInfoPage(AppRoutes::tabFromPath(s.path), *s.router);
        // Only the selected tab follows the path; the shell stays.
        QObject::connect(page, &RouteShell::routeStateChanged, page,
                         [page] { page->setTab(AppRoutes::tabFromPath(page->routeState().path)); });
        return page;
    };
    return {
        RouteDefinition::makePage(QStringLiteral("/friend"), emptyView,
                                  {RouteDefinition::makeShell(infoShell, std::move(tabs)),
                                   RouteDefinition::makePage(QStringLiteral("session-item/:sessionId"),
                                                             [services = &services](const RouteState &s) -> QWidget * {
                                                                 return sessionItemPage(*services, s);
                                                             }),
                                   RouteDefinition::makeRedirect(QStringLiteral("friend-info"), [](const RouteState &) {
                                       return std::optional<QString>(QStringLiteral("/friend/friend-info/online"));
                                   })})};
}

RouteDefinition cloudServerRoutes() {
    std::vector<RouteDefinition> manage{
        RouteDefinition::makeRedirect(QStringLiteral("manage/:serverId"), [](const RouteState &s) {
            return std::optional<QString>(QStringLiteral("/cloud-server/manage/") +
                                          s.param(QStringLiteral("serverId")) + QStringLiteral("/dashboard"));
        })};
    for (const auto &page : AppRoutes::managePages()) {
        manage.push_back(RouteDefinition::makePage(
            QStringLiteral("manage/:serverId/") + page.name,
            placeholder(page.page,
                        page.takesServerId ? std::function<Values(const RouteState &)>(serverIdOf) : nullptr)));
    }
    return RouteDefinition::makePage(
        QStringLiteral("/cloud-server"), placeholder(QStringLiteral("CloudServerPage")),
        {RouteDefinition::makePage(QStringLiteral("select-game"),
                                   [](const RouteState &s) -> QWidget * {
                                       auto *page = new PlaceholderPage(QStringLiteral("SelectGamePage"));
                                       page->setBackAction([router = QPointer<AppRouter>(s.router)] {
                                           if (router)
                                               router->pop();
                                       });
                                       return page;
                                   }),
         RouteDefinition::makePage(QStringLiteral("select-package/:gameId/:gameName"),
                                   [](const RouteState &s) -> QWidget * {
                                       auto *page = new PlaceholderPage(
                                           QStringLiteral("SelectPackagePage"),
                                           {{QStringLiteral("gameId"), s.param(QStringLiteral("gameId"))},
                                            {QStringLiteral("gameName"), s.param(QStringLiteral("gameName"))}});
                                       page->setBackAction([router = QPointer<AppRouter>(s.router)] {
                                           if (router)
                                               router->go(QStringLiteral("/cloud-server/select-game"));
                                       });
                                       return page;
                                   }),
         RouteDefinition::makeShell(placeholderShell(QStringLiteral("ServerManagePage"), serverIdOf),
                                    std::move(manage))});
}

std::vector<RouteDefinition> gameRoutes(AppServices &services) {
    ApiService *apiService = &services.core.api;
    ImageLoader *loader = &services.images;
    auto category = [apiService, loader](const RouteState &s) -> QWidget * {
        const QString classId = s.param(QStringLiteral("classId"));
        const QString className = s.extraText(QStringLiteral("className"));
        GameClassApi api(*apiService);
        Navigator &navigator = *s.router;
        ImageLoader &images = *loader;
        if (classId == GamePage::kHotId)
            return new HotGamePage(className, api, navigator, images);
        std::optional<QString> search;
        if (s.extra.toMap().contains(QStringLiteral("search")))
            search = s.extraText(QStringLiteral("search"));
        // Moving between classes, or searching again, keeps the category page and its state.
        if (auto *shown = qobject_cast<CategoryGamePage *>(s.router->currentPage())) {
            shown->setRoute(classId, className, search);
            return shown;
        }
        return new CategoryGamePage(classId, className, search, api, navigator, images);
    };
    return {
        RouteDefinition::makeShell([apiService](const RouteState &s)
                                       -> RouteShell * { return new GamePage(GameClassApi(*apiService), *s.router); },
                                   {RouteDefinition::makePage(QStringLiteral("/games/:classId"), category)}),
        RouteDefinition::makePage(
            QStringLiteral("/games/rooms/:gameId"),
            [app = &services](const RouteState &s) -> QWidget * {
                AppServices &services = *app;
                GameRoomsPage::Route route{s.param(QStringLiteral("gameId")),
                                           s.extraText(QStringLiteral("gameTitle"), QStringLiteral("未知游戏")),
                                           s.extraText(QStringLiteral("gameClassId")),
                                           s.extraText(QStringLiteral("gameClassName"))};
                GameOnlineService *engine = &services.core.gameOnline;
                GameRoomsPage::EngineJoin join = [engine](QString id, QJsonValue node, QString nwid,
                                                          std::optional<QString> password) {
                    return engine->initialize(std::move(id), std::move(node), std::move(nwid), std::move(password));
                };
                return new GameRoomsPage(std::move(route), GameRoomsApi(services.core.api),
                                         GameNodesApi(services.core.api), &services.core.user, services.core.webSocket,
                                         *s.router, services.images, std::move(join));
            }),
        RouteDefinition::makePage(
            QStringLiteral("/games/room-detail/:roomId"),
            placeholder(QStringLiteral("RoomDetailPage"),
                        [](const RouteState &s) {
                            return Values{{QStringLiteral("roomId"), s.param(QStringLiteral("roomId"))}};
                        })),
    };
}

RouteDefinition channelRoutes() {
    auto values = [](const RouteState &s) {
        Values v{{QStringLiteral("channelId"), s.param(QStringLiteral("channelId"))}};
        if (s.params.contains(QStringLiteral("subChannel")))
            v.append({QStringLiteral("subChannel"), s.param(QStringLiteral("subChannel"))});
        return v;
    };
    return RouteDefinition::makeShell(
        placeholderShell(QStringLiteral("ChannelPage"), values),
        {RouteDefinition::makeRedirect(QStringLiteral("/channel/:channelId"),
                                       [](const RouteState &s) {
                                           return std::optional<QString>(
                                               QStringLiteral("/channel/") + s.param(QStringLiteral("channelId")) +
                                               QLatin1Char('/') + s.param(QStringLiteral("subChannel")));
                                       }),
         RouteDefinition::makePage(QStringLiteral("/channel/:channelId/:subChannel"),
                                   placeholder(QStringLiteral("TextChannelPage"), [](const RouteState &s) {
                                       return Values{
                                           {QStringLiteral("channelId"), s.param(QStringLiteral("channelId"))},
                                           {QStringLiteral("subChannel"), s.param(QStringLiteral("subChannel"))}};
                                   }))});
}

} // namespace

const QList<AppRoutes::ManagePage> &AppRoutes::managePages() {
    static const QList<ManagePage> pages{
        {QStringLiteral("dashboard"), QStringLiteral("ServerDashboardPage"), true},
        {QStringLiteral("console"), QStringLiteral("ServerConsolePage"), true},
        {QStringLiteral("files"), QStringLiteral("ServerFilesPage"), true},
        {QStringLiteral("database"), QStringLiteral("ServerDatabasePage"), true},
        {QStringLiteral("backup"), QStringLiteral("ServerBackupPage"), true},
        {QStringLiteral("port"), QStringLiteral("ServerPortPage"), true},
        {QStringLiteral("launch-settings"), QStringLiteral("ServerLaunchSettingsPage"), true},
        {QStringLiteral("game-settings"), QStringLiteral("ServerGameSettingsPage"), true},
        {QStringLiteral("reinstall"), QStringLiteral("ServerReinstallPage"), true},
        {QStringLiteral("tutorial"), QStringLiteral("TutorialPage"), false},
        {QStringLiteral("upgrade"), QStringLiteral("ServerUpgradePage"), true},
        {QStringLiteral("renewal"), QStringLiteral("ServerRenewalPage"), true},
    };
    return pages;
}

QString AppRoutes::tabFromPath(const QString &path) {
    if (path.contains(QLatin1String("/online")))
        return QStringLiteral("online");
    for (const char *tab : {"all", "request", "blacklist", "add"})
        if (path.contains(QLatin1Char('/') + QLatin1String(tab)))
            return QLatin1String(tab);
    return QStringLiteral("online");
}

QString AppRoutes::categoryFromPath(const QString &path) {
    if (path.contains(QLatin1String("/hot-game")))
        return QStringLiteral("hot-game");
    static const QRegularExpression games(QStringLiteral("/games/([^/]+)"));
    const auto m = games.match(path);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("hot-game");
}

std::vector<RouteDefinition> AppRoutes::build(AppServices &services) {
    std::vector<RouteDefinition> framed = friendRoutes(services);
    // The friends area frames its routes in its own shell.
    std::vector<RouteDefinition> routes;
    CoreServices *core = &services.core;
    ImageLoader *images = &services.images;
    routes.push_back(RouteDefinition::makeShell(
        [core, images](const RouteState &s) -> RouteShell * {
            return new FriendPage(FriendSessionApi(core->api, core->friendSessions), core->friendSessions,
                                  core->webSocket, *s.router, images);
        },
        std::move(framed)));
    routes.push_back(
        RouteDefinition::makePage(QStringLiteral("/hot-channel"), placeholder(QStringLiteral("HotChannelPage"))));
    routes.push_back(
        RouteDefinition::makePage(QStringLiteral("/frp"), [](const RouteState &) -> QWidget * { return new FrpPage; }));
    routes.push_back(cloudServerRoutes());
    for (auto &route : gameRoutes(services))
        routes.push_back(std::move(route));
    routes.push_back(channelRoutes());
    routes.push_back(RouteDefinition::makePage(QStringLiteral("/store"), [&services](const RouteState &) -> QWidget * {
        return new StorePage(StoreServices::from(services));
    }));

    std::vector<RouteDefinition> table;
    table.push_back(RouteDefinition::makeRedirect(
        QStringLiteral("/"), [](const RouteState &) { return std::optional<QString>(QStringLiteral("/login")); }));
    table.push_back(
        RouteDefinition::makePage(QStringLiteral("/login"), [core = &services.core](const RouteState &) -> QWidget * {
            return new LoginPage(core->api, core->user);
        }));
    table.push_back(RouteDefinition::makePage(
        QStringLiteral("/invite/:code"), placeholder(QStringLiteral("ChannelInvitePage"), [](const RouteState &s) {
            return Values{{QStringLiteral("code"), s.param(QStringLiteral("code"))}};
        })));
    table.push_back(RouteDefinition::makeShell(
        [services = &services](const RouteState &) -> RouteShell * { return new FrameShell(*services); },
        std::move(routes)));
    return table;
}

} // namespace kivo
