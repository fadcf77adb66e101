#include "app/app_services.h"
#include "images/image_loader.h"
#include "pages/friend/add/add_friend_page.h"
#include "pages/friend/all/all_friend_page.h"
#include "pages/friend/black_list/black_list_page.h"
#include "pages/friend/friend_info_page.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/friend_request/friend_request_page.h"
#include "pages/friend/online/online_friend_page.h"
#include "pages/friend/session_item_page.h"
#include "pages/friend/widgets/add_friend_request_dialog.h"
#include "pages/friend/widgets/group_right_panel.h"
#include "pages/friend/widgets/multi_select_friend_dialog.h"
#include "pages/friend/widgets/rename_group_dialog.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/area_routes.h"
#include "services/api_service.h"
#include "services/picture_upload.h"

namespace kivo {

namespace {

const QString kCreateGroupTitle = QStringLiteral("选择好友创建群组");
const QString kAddMembersTitle = QStringLiteral("选择好友加入群组");

// Runs a page's confirm action only while the page is still there.
template <typename Page>
std::function<QCoro::Task<void>(QStringList)> pageAction(Page *page, QCoro::Task<void> (Page::*action)(QStringList)) {
    return [guard = QPointer<Page>(page), action](QStringList ids) -> QCoro::Task<void> {
        if (!guard)
            return []() -> QCoro::Task<void> { co_return; }();
        return (guard.data()->*action)(std::move(ids));
    };
}

SessionItemPage *sessionItemPage(const FriendServices &area, const RouteState &s) {
    std::optional<FriendSession> session;
    if (s.extra.metaType() == QMetaType::fromType<FriendSession>())
        session = s.extra.value<FriendSession>();
    SessionItemPage::Services pageServices{
        FriendSessionApi(area.api, area.friendSessions),
        FriendRecordApi(area.api),
        SessionItemService(FriendRecordApi(area.api), serverPictureUpload(area.api, area.toasts), area.user),
        area.webSocket,
        area.preferences,
        area.images,
        area.inviteCards};
    auto *page = new SessionItemPage(s.param(QStringLiteral("sessionId")), session, pageServices);
    ApiService *api = &area.api;
    ImageLoader *images = &area.images;
    Toaster *toasts = &area.toasts;
    QObject::connect(page, &SessionItemPage::addFriendRequested, page,
                     [page, api, images, toasts](const UserSearchResult &user) {
                         showAddFriendRequestDialog(page, FriendAskApi(*api), *toasts, user, images);
                     });
    QObject::connect(page, &SessionItemPage::addMembersRequested, page, [page, api, images] {
        showMultiSelectFriendDialog(
            page, FriendRelationApi(*api), images,
            {kAddMembersTitle, QStringLiteral("邀请"), pageAction(page, &SessionItemPage::addMembers)});
    });
    FriendSessionRepository *cache = &area.friendSessions;
    page->setPanelFactory([api, cache, images](const FriendSession &session, QWidget *parent) -> QWidget * {
        return new GroupRightPanel(session, FriendSessionApi(*api, *cache), images, parent);
    });
    return page;
}

std::vector<RouteDefinition> friendChildren(AppServices &services) {
    AppServices *app = &services;
    std::vector<RouteDefinition> tabs{
        RouteDefinition::makePage(QStringLiteral("friend-info/online"),
                                  [app](const RouteState &s) -> QWidget * {
                                      const FriendServices area = friendServices(*app, *s.router);
                                      return new OnlineFriendPage(FriendRelationApi(area.api), area.navigator,
                                                                  area.toasts, &area.images);
                                  }),
        RouteDefinition::makePage(QStringLiteral("friend-info/all"),
                                  [app](const RouteState &s) -> QWidget * {
                                      const FriendServices area = friendServices(*app, *s.router);
                                      return new AllFriendPage(FriendRelationApi(area.api), area.navigator, area.toasts,
                                                               &area.images);
                                  }),
        RouteDefinition::makePage(QStringLiteral("friend-info/request"),
                                  [app](const RouteState &s) -> QWidget * {
                                      const FriendServices area = friendServices(*app, *s.router);
                                      return new FriendRequestPage(FriendAskApi(area.api), area.toasts, &area.images);
                                  }),
        RouteDefinition::makePage(QStringLiteral("friend-info/blacklist"),
                                  [app](const RouteState &s) -> QWidget * {
                                      const FriendServices area = friendServices(*app, *s.router);
                                      return new BlackListPage(UserBlacklistApi(area.api), area.toasts, &area.images);
                                  }),
        RouteDefinition::makePage(QStringLiteral("friend-info/add"),
                                  [app](const RouteState &s) -> QWidget * {
                                      const FriendServices area = friendServices(*app, *s.router);
                                      return new AddFriendPage(area.api, area.toasts, &area.images);
                                  }),
    };
    auto emptyView = [](const RouteState &) -> QWidget * { return new QWidget; };
    auto infoShell = [](const RouteState &s) -> RouteShell * {
        auto *page = new FriendInfoPage(AppRoutes::tabFromPath(s.path), *s.router);
        // Only the selected tab follows the path; the shell stays.
        QObject::connect(page, &RouteShell::routeStateChanged, page,
                         [page] { page->setTab(AppRoutes::tabFromPath(page->routeState().path)); });
        return page;
    };
    return {RouteDefinition::makePage(
        QStringLiteral("/friend"), emptyView,
        {RouteDefinition::makeShell(infoShell, std::move(tabs)),
         RouteDefinition::makePage(
             QStringLiteral("session-item/:sessionId"),
             [app](const RouteState &s) -> QWidget * { return sessionItemPage(friendServices(*app, *s.router), s); }),
         RouteDefinition::makeRedirect(QStringLiteral("friend-info"), [](const RouteState &) {
             return std::optional<QString>(QStringLiteral("/friend/friend-info/online"));
         })})};
}

} // namespace

FriendServices friendServices(AppServices &services, Navigator &navigator) {
    CoreServices &core = services.core;
    return {core.api,         core.friendSessions, core.webSocket,
            core.preferences, core.user,           services.images,
            services.toaster, navigator,           chatInviteCards(services, navigator)};
}

RouteDefinition friendRoutes(AppServices &services) {
    AppServices *app = &services;
    return RouteDefinition::makeShell(
        [app](const RouteState &s) -> RouteShell * {
            const FriendServices area = friendServices(*app, *s.router);
            const FriendSessionApi sessions(area.api, area.friendSessions);
            auto *page = new FriendPage(sessions, area.friendSessions, area.webSocket, area.navigator, &area.images);
            QObject::connect(page, &FriendPage::renameGroupRequested, page,
                             [page, sessions](const QString &sessionId, const QString &title) {
                                 // The row takes the new name from the update push that follows.
                                 showRenameGroupDialog(page, sessions, sessionId, title);
                             });
            ApiService *api = &area.api;
            ImageLoader *images = &area.images;
            QObject::connect(page, &FriendPage::createGroupRequested, page, [page, api, images] {
                showMultiSelectFriendDialog(
                    page, FriendRelationApi(*api), images,
                    {kCreateGroupTitle, QStringLiteral("创建"), pageAction(page, &FriendPage::createGroup)});
            });
            return page;
        },
        friendChildren(services));
}

} // namespace kivo
