#include "services/room_share_action.h"

#include "services/game/game_share_service.h"
#include "toasts/toaster.h"
#include "utils/random_utils.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kivo {

void shareRoom(const GameRoomInfo &room, GameShareService &share, Toaster &toasts) {
    const QString randomStr = RandomUtils::generateRandomString();
    share.saveLastShareRandomStr(randomStr);
    QGuiApplication::clipboard()->setText(share.shareText(room, randomStr));
    toasts.showSuccess(QStringLiteral("复制分享链接成功，去粘贴给好友试试把！"));
}

} // namespace kivo
