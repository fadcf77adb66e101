#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// The mod pack a rented server was installed from, with its download addresses.
struct CloudServerIntegration {
    QString id;
    QString integrationName;
    QString introduction;
    QString gameVersion;
    QString core;
    QString dockerImage;
    QString clientUrl; // the matching game client
    QString serverUrl; // the server files
    QString isTest;
    qint64 like = 0;
    qint64 step = 0;
    QString nickname;
    QString nicknameCode;
    QString headPortrait;

    // Missing or null keys take empty text or 0; a value of another kind is a JsonError.
    static CloudServerIntegration fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const CloudServerIntegration &) const = default;
};

} // namespace kivo::cloud
