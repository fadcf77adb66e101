#include "pages/friend/all/all_friend_page.h"

namespace kivo {

AllFriendPage::AllFriendPage(FriendRelationApi api, Navigator &navigator, Toaster &toasts, ImageLoader *images,
                             QWidget *parent)
    : FriendGridPage(api, navigator, toasts, images, {QStringLiteral("people"), QStringLiteral("您还没有添加任何好友")},
                     parent) {
    setObjectName(QStringLiteral("AllFriendPage"));
    start();
}

QCoro::Task<PaginationResult<FriendInfo>> AllFriendPage::request(FriendRelationApi api, PaginationParams page) {
    auto call = api.getFriendList(page);
    co_return co_await call;
}

QString AllFriendPage::statusText(const FriendInfo &info) const {
    return info.isOnline.value_or(false) ? QStringLiteral("在线") : QStringLiteral("离线");
}

std::optional<bool> AllFriendPage::onlineMark(const FriendInfo &info) const { return info.isOnline; }

} // namespace kivo
