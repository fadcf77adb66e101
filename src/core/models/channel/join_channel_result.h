#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// The server joined through an invitation; callers open "/channel/" + id + "/" + defaultChannel.
struct JoinChannelResult {
    QString id;
    QString channelSonId;
    QString defaultChannel;
    QString name;
    std::optional<QString> icon;
    bool isJoin = false;

    static JoinChannelResult fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
