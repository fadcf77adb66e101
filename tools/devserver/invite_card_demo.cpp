#include "invite_card_demo.h"
#include "dev_clock.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace kivo::dev {

namespace {

QString text(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

QList<QPair<QString, QString>> demoInviteMessages(const QString &base) {
    const QDateTime now = serverNow();
    // The second demo room: its share code resolves to a room with a password, which the join uses unseen.
    const QJsonObject room{{"gameIcon", base + "/gamePicture/1-background.svg"},
                           {"gameName", QStringLiteral("方块世界")},
                           {"gameRoomName", QStringLiteral("老玩家专属")},
                           {"roomNo", "100002"},
                           {"nodeName", QStringLiteral("华东节点")},
                           {"maxHeadcount", 8},
                           {"joinUserTotal", 1},
                           {"nickname", QStringLiteral("阿柯")},
                           {"headPortrait", base + "/friendPicture/20001.svg"},
                           {"roomShareCode", "KV000002"}};
    const QJsonObject server{{"channelIcon", ""},         {"channelName", QStringLiteral("柯沃攻略站")},
                             {"channelUserNum", "3021"},  {"isJoin", false},
                             {"inviteCode", "KIVO20004"}, {"expireTime", now.addDays(7).toString(Qt::ISODate)}};
    QJsonObject joined = server;
    joined.insert("channelName", QStringLiteral("柯沃开黑官方"));
    joined.insert("channelUserNum", 12850);
    joined.insert("inviteCode", "KIVO20001");
    joined.insert("isJoin", true);
    QJsonObject expired = server;
    expired.insert("expireTime", now.addDays(-2).toString(Qt::ISODate));
    return {{"game_invite", text(room)},
            {"channel_invite", text(server)},
            {"channel_invite", text(joined)},
            {"channel_invite", text(expired)}};
}

} // namespace kivo::dev
