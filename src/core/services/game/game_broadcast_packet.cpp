#include "services/game/game_broadcast_packet.h"

#include "theme/world_message_colours.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>

namespace kivo {

namespace {

// One JSON string value, written by the JSON writer so that no text leaves its quotes.
QString jsonString(const QString &text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QHash<QString, GameBroadcastConfig> gameBroadcastTable() {
    return {{QStringLiteral("1"), GameBroadcastConfig{4445, QStringLiteral("224.0.2.60")}}};
}

QString formatPacketData(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QStringLiteral("数据格式化错误: ") + QStringLiteral("Invalid UTF-8 data");
    return text;
}

std::optional<GamePacketParseResult> parseGamePacket(const QString &gameId, const QString &text,
                                                     const QString &hostIp) {
    if (gameId != QLatin1String("1"))
        return std::nullopt;
    static const QRegularExpression motd(QStringLiteral("\\[MOTD\\](.*?)\\[/MOTD\\]"));
    static const QRegularExpression ad(QStringLiteral("\\[AD\\](.*?)\\[/AD\\]"));
    const QRegularExpressionMatch name = motd.match(text);
    const QRegularExpressionMatch port = ad.match(text);
    if (!name.hasMatch() || !port.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int number = port.capturedView(1).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return GamePacketParseResult{name.captured(1).trimmed(), hostIp, number};
}

QString worldMessage(const GamePacketParseResult &world) {
    // Written by hand around the string values: the keys keep the order the chat view's documents use.
    const QString address = world.hostIp + QLatin1Char(':') + QString::number(world.port);
    return QStringLiteral("[{\"insert\":\"我已创建局域网世界【\"},{\"insert\":") + jsonString(world.worldName) +
           QStringLiteral(",\"attributes\":{\"bold\":true}},{\"insert\":\"】，服务器地址：\"},{\"insert\":") +
           jsonString(address) + QStringLiteral(",\"attributes\":{\"background\":") +
           jsonString(QString::fromLatin1(theme::kWorldAddressBackground)) + QStringLiteral(",\"color\":") +
           jsonString(QString::fromLatin1(theme::kWorldAddressColour)) +
           QStringLiteral(",\"bold\":true}},{\"insert\":\"\\n\"}]");
}

} // namespace kivo
