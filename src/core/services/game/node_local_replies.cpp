#include "services/game/node_local_replies.h"

#include "services/game/game_online_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace kivo {

namespace {

QString nodeReplyText(const char *text) { return QString::fromUtf8(text); }

[[noreturn]] void nodeReplyFail(const QString &message) { throw GameOnlineError(message); }

QString nodeReplyJsonText(const QJsonValue &value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

std::optional<int> nodeReplyWholeInt(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < INT_MIN || number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

NodeConfiguration readNodeConfiguration(const QJsonValue &node) {
    const QString badNode = nodeReplyText("节点数据格式不正确: ") + nodeReplyJsonText(node);
    if (!node.isObject() || !node.toObject().contains(QStringLiteral("planet")))
        nodeReplyFail(badNode);
    const QJsonValue planet = node.toObject().value(QStringLiteral("planet"));
    if (!planet.isObject())
        nodeReplyFail(nodeReplyText("planet数据格式不正确: ") + nodeReplyJsonText(planet));
    const QJsonValue data = planet.toObject().value(QStringLiteral("data"));
    if (!data.isArray())
        nodeReplyFail(nodeReplyText("planet数据为空或格式不正确"));

    NodeConfiguration configuration;
    const QJsonValue localConf = node.toObject().value(QStringLiteral("localConf"));
    if (!localConf.isUndefined() && !localConf.isNull()) {
        if (!localConf.isObject())
            nodeReplyFail(badNode);
        configuration.localConf = localConf.toObject();
        const QJsonValue settings = localConf.toObject().value(QStringLiteral("settings"));
        if (settings.isObject() && settings.toObject().contains(QStringLiteral("primaryPort"))) {
            const auto port = nodeReplyWholeInt(settings.toObject().value(QStringLiteral("primaryPort")));
            if (!port || *port < 1 || *port > 65535)
                nodeReplyFail(badNode);
            configuration.primaryPort = port;
        }
    }
    for (const QJsonValue &element : data.toArray()) {
        const auto byte = nodeReplyWholeInt(element);
        if (!byte || *byte < 0 || *byte > 255)
            nodeReplyFail(nodeReplyText("planet数据为空或格式不正确"));
        configuration.planet.append(static_cast<char>(*byte));
    }
    return configuration;
}

QJsonArray readNodeNetworks(const QByteArray &body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        nodeReplyFail(nodeReplyText("网络状态数据格式不正确"));
    return document.array();
}

QString readNodeAddress(const QByteArray &body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue address = document.object().value(QStringLiteral("address"));
    if (!document.isObject() || !address.isString())
        nodeReplyFail(nodeReplyText("ZeroTier ID数据格式不正确"));
    return address.toString();
}

std::optional<QString> readVirtualIp(const QJsonArray &joined) {
    if (joined.isEmpty())
        nodeReplyFail(nodeReplyText("网络状态数据为空"));
    const QJsonObject first = joined.first().toObject();
    if (first.value(QStringLiteral("status")).toString() != QLatin1String("OK"))
        return std::nullopt;
    const QJsonArray addresses = first.value(QStringLiteral("assignedAddresses")).toArray();
    if (addresses.isEmpty())
        nodeReplyFail(nodeReplyText("未获取到IP地址"));
    return addresses.first().toString().section(QLatin1Char('/'), 0, 0);
}

bool readDirectPath(const QByteArray &body, const QString &ownerNodeAddress) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        throw std::runtime_error("peer list is not a list");
    for (const QJsonValue &entry : document.array()) {
        const QJsonObject peer = entry.toObject();
        if (peer.value(QStringLiteral("address")).toString() != ownerNodeAddress)
            continue;
        const QJsonValue tunneled = peer.value(QStringLiteral("tunneled"));
        if (!tunneled.isBool())
            throw std::runtime_error("tunneled is not a bool");
        if (tunneled.toBool())
            return false;
        for (const QJsonValue &path : peer.value(QStringLiteral("paths")).toArray())
            if (path.toObject().value(QStringLiteral("preferred")).toBool())
                return true;
        return false;
    }
    return false;
}

} // namespace kivo
