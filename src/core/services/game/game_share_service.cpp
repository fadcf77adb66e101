#include "services/game/game_share_service.h"

#include "services/preferences.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace kivo {

GameShareService::GameShareService(Preferences &preferences, QString downloadUrl)
    : m_preferences(preferences), m_downloadUrl(std::move(downloadUrl)) {}

const QStringList &GameShareService::slogans() {
    static const QStringList list{
        QStringLiteral("万里春光不如你，我在柯沃等着你"), QStringLiteral("游戏虽好，不如来柯沃一起嗨"),
        QStringLiteral("独乐乐不如众乐乐，来柯沃开黑吧"), QStringLiteral("春风十里不如你，柯沃联机等着你"),
        QStringLiteral("一起来玩吧，柯沃联机超有趣"),     QStringLiteral("游戏人生，不如相聚柯沃"),
        QStringLiteral("柯沃联机，让快乐加倍"),           QStringLiteral("来柯沃开黑，友谊的小船说翻就翻"),
    };
    return list;
}

void GameShareService::saveLastShareRandomStr(const QString &randomStr) { m_preferences.setValue(kKey, randomStr); }

std::optional<QString> GameShareService::loadLastShareRandomStr() const {
    if (!m_preferences.contains(kKey))
        return std::nullopt;
    return m_preferences.string(kKey);
}

QString GameShareService::shareText(const GameRoomInfo &room, const QString &randomStr, int sloganIndex) const {
    const QStringList lines{
        slogans().value(sloganIndex),
        QStringLiteral("房间名：") + room.gameRoomName.value_or(QString()),
        QStringLiteral("房间人数：%1/%2").arg(room.joinUserTotal).arg(room.maxHeadcount),
        QStringLiteral("房间号：") + room.roomNo.value_or(QString()),
        QStringLiteral("复制本条消息即可快速加入好友房间畅爽联机"),
        QStringLiteral("柯沃开黑下载链接:") + m_downloadUrl,
        marker(room.roomShareCode, randomStr),
    };
    return lines.join(QLatin1Char('\n'));
}

QString GameShareService::shareText(const GameRoomInfo &room, const QString &randomStr) const {
    const int index = int(QRandomGenerator::global()->bounded(quint32(slogans().size())));
    return shareText(room, randomStr, index);
}

QString GameShareService::marker(const QString &shareCode, const QString &randomStr) {
    return kMarkerStart + shareCode + QLatin1Char(':') + randomStr + QStringLiteral("::");
}

InviteParse GameShareService::parseInviteText(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("::roomshare:(.+?)::"));
    const QString lastLine = text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
    const QRegularExpressionMatch match = pattern.match(lastLine);
    if (!match.hasMatch())
        return {std::nullopt, QStringLiteral("邀请文本格式错误：无法找到分享码")};
    const QStringList pieces = match.captured(1).split(QLatin1Char(':'));
    if (pieces.size() != 2)
        return {std::nullopt, QStringLiteral("邀请文本格式错误：分享码格式不正确")};
    return {InviteInfo{pieces.at(0), pieces.at(1)}, QString()};
}

} // namespace kivo
