#include "app/app_services.h"
#include "pages/friend/add/add_friend_page.h"
#include "pages/friend/all/all_friend_page.h"
#include "pages/friend/black_list/black_list_page.h"
#include "pages/friend/friend_info_page.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/friend_request/friend_request_page.h"
#include "pages/friend/online/online_friend_page.h"
#include "pages/friend/session_item_page.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/area_routes.h"
#include "services/api_service.h"
#include "services/image_loader.h"
#include "services/picture_upload.h"
#include "widgets/friend/add_friend_request_dialog.h"
#include "widgets/friend/group_right_panel.h"
#include "widgets/friend/multi_select_friend_dialog.h"
#include "widgets/friend/rename_group_dialog.h"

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

SessionItemPage *sessionItemPage(AppServices &services, const RouteState &s) {
    CoreServices &core = services.core;
    std::optional<FriendSession> session;
    if (s.extra.metaType() == QMetaType::fromType<FriendSession>())
        session = s.extra.value<FriendSession>();
    SessionItemPage::Services pageServices{
        FriendSessionApi(core.api, core.friendSessions),
        FriendRecordApi(core.api),
        SessionItemService(FriendRecordApi(core.api), serverPictureUpload(core.api), core.user),
        core.webSocket,
        core.preferences,
        services.images,
        chatInviteCards(services)};
    auto *page = new SessionItemPage(s.param(QStringLiteral("sessionId")), session, pageServices);
    ApiService *api = &core.api;
    ImageLoader *images = &services.images;
    QObject::connect(page, &SessionItemPage::addFriendRequested, page,
                     [page, api, images](const UserSearchResult &user) {
                         showAddFriendRequestDialog(page, FriendAskApi(*api), user, images);
                     });
    QObject::connect(page, &SessionItemPage::addMembersRequested, page, [page, api, images] {
        showMultiSelectFriendDialog(
            page, FriendRelationApi(*api), images,
            {kAddMembersTitle, QStringLiteral("邀请"), pageAction(page, &SessionItemPage::addMembers)});
    });
    FriendSessionRepository *cache = &core.friendSessions;
    page->setPanelFactory([api, cache, images](const FriendSession &session, QWidget *parent) -> QWidget * {
        return new GroupRightPanel(session, FriendSessionApi(*api, *cache), images, parent);
    });
    return page;
}

std::vector<RouteDefinition> friendChildren(AppServices &services) {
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
        RouteDefinition::makePage(QStringLiteral("friend-info/blacklist"),
                                  [core, images](const RouteState &) -> QWidget * {
                                      return new BlackListPage(UserBlacklistApi(core->api), images);
                                  }),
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

} // namespace

RouteDefinition friendRoutes(AppServices &services) {
    CoreServices *core = &services.core;
    ImageLoader *images = &services.images;
    return RouteDefinition::makeShell(
        [core, images](const RouteState &s) -> RouteShell * {
            const FriendSessionApi sessions(core->api, core->friendSessions);
            auto *page = new FriendPage(sessions, core->friendSessions, core->webSocket, *s.router, images);
            QObject::connect(page, &FriendPage::renameGroupRequested, page,
                             [page, sessions](const QString &sessionId, const QString &title) {
                                 // The row takes the new name from the update push that follows.
                                 showRenameGroupDialog(page, sessions, sessionId, title);
                             });
            QObject::connect(page, &FriendPage::createGroupRequested, page, [page, core, images] {
                showMultiSelectFriendDialog(
                    page, FriendRelationApi(core->api), images,
                    {kCreateGroupTitle, QStringLiteral("创建"), pageAction(page, &FriendPage::createGroup)});
            });
            return page;
        },
        friendChildren(services));
}

} // namespace kivo
