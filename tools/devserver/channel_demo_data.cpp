#include "channel_demo_data.h"

#include <QHash>

namespace kivo::dev {

QJsonObject channelSon(const QString &id, const QString &groupId, const QString &name, const QString &type,
                       const QString &lastMessage) {
    return {{"id", id},
            {"groupId", groupId},
            {"name", name},
            {"type", type},
            {"rtcUsers", QJsonArray{}},
            {"lastMessage", lastMessage.isEmpty() ? QJsonValue::Null : QJsonValue(lastMessage)}};
}

QJsonObject channelGroup(const QString &id, const QString &channelId, const QString &name, const QJsonArray &sons) {
    return {{"id", id}, {"channelId", channelId}, {"name", name}, {"channelSons", sons}};
}

QJsonObject channelServer(const QString &id, const QString &owner, const QString &name, const QString &defaultChannel,
                          const QJsonArray &groups) {
    return {{"id", id},
            {"createUser", owner},
            {"name", name},
            {"icon", ""},
            {"background", ""},
            {"level", 1},
            {"helpNum", 0},
            {"isShowLevel", false},
            {"defaultChannel", defaultChannel},
            {"defaultWelcomeChannel", defaultChannel},
            {"channelGroups", groups},
            {"isExist", true}};
}

// Every demo member belongs to the same three servers.
std::shared_ptr<QJsonArray> channelServers(DevContext &context) {
    static QHash<const DevContext *, std::shared_ptr<QJsonArray>> states;
    auto &state = states[&context];
    if (state)
        return state;
    const QJsonArray servers{
        channelServer(
            "20001", "10001", QStringLiteral("柯沃开黑官方"), "30001",
            QJsonArray{channelGroup("40001", "20001", QStringLiteral("公告"),
                                    QJsonArray{channelSon("30001", "40001", QStringLiteral("欢迎"), "text",
                                                          QStringLiteral("发言前请先阅读公告，文明开黑。"))}),
                       channelGroup("40002", "20001", QStringLiteral("闲聊"),
                                    QJsonArray{channelSon("30002", "40002", QStringLiteral("大厅"), "text",
                                                          QStringLiteral("大厅消息 70：今晚有人一起开黑吗？")),
                                               channelSon("30003", "40002", QStringLiteral("开黑语音"), "voice")})}),
        channelServer("20002", "10002", QStringLiteral("我的世界联机"), "30011",
                      QJsonArray{channelGroup("40011", "20002", QStringLiteral("联机"),
                                              QJsonArray{channelSon("30011", "40011", QStringLiteral("找队友"), "text",
                                                                    QStringLiteral("找两个队友一起生存模式"))})}),
        channelServer(
            "20003", "10002", QStringLiteral("🎮 夜猫开黑队"), "30021",
            QJsonArray{channelGroup("40021", "20003", QStringLiteral("开黑"),
                                    QJsonArray{channelSon("30021", "40021", QStringLiteral("组队"), "text")})}),
    };
    state = std::make_shared<QJsonArray>(servers);
    return state;
}

QJsonObject demoPartner(int n) {
    return {{"id", QString::number(19000 + n)},
            {"nickname", QStringLiteral("开黑伙伴%1").arg(n)},
            {"nicknameCode", QString::number(1000 + n)},
            {"headPortrait", ""},
            {"background", ""},
            {"introduction", ""},
            {"isOnline", n % 3 != 0}};
}

std::optional<QJsonObject> demoPartnerById(const QString &id) {
    bool ok = false;
    const int n = id.toInt(&ok) - 19000;
    if (!ok || n < 1 || n > kDemoPartnerCount || id != QString::number(19000 + n))
        return std::nullopt;
    return demoPartner(n);
}

} // namespace kivo::dev
