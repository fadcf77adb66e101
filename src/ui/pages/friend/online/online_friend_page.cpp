#include "pages/friend/online/online_friend_page.h"

namespace kivo {

OnlineFriendPage::OnlineFriendPage(FriendRelationApi api, Navigator &navigator, Toaster &toasts, ImageLoader *images,
                                   QWidget *parent)
    : FriendGridPage(api, navigator, toasts, images, {QStringLiteral("person_off"), QStringLiteral("当前没有在线好友")},
                     parent) {
    setObjectName(QStringLiteral("OnlineFriendPage"));
    start();
}

QCoro::Task<PaginationResult<FriendInfo>> OnlineFriendPage::request(FriendRelationApi api, PaginationParams page) {
    auto call = api.getOnlineFriendList(page);
    co_return co_await call;
}

QString OnlineFriendPage::statusText(const FriendInfo &) const { return QStringLiteral("在线"); }

std::optional<bool> OnlineFriendPage::onlineMark(const FriendInfo &) const { return true; }

} // namespace kivo
