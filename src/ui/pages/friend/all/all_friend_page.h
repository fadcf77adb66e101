#pragma once

#include "pages/friend/friend_grid_page.h"

namespace kivo {

class AllFriendPage : public FriendGridPage {
    Q_OBJECT
public:
    AllFriendPage(FriendRelationApi api, Navigator &navigator, Toaster &toasts, ImageLoader *images,
                  QWidget *parent = nullptr);

protected:
    QCoro::Task<PaginationResult<FriendInfo>> request(FriendRelationApi api, PaginationParams page) override;
    QString statusText(const FriendInfo &info) const override;
    std::optional<bool> onlineMark(const FriendInfo &info) const override;
};

} // namespace kivo
