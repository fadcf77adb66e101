#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// A mod pack in the listing.
struct Integration {
    QString id; // sent as "integrationId"
    QString integrationName;
    QString introduction;
    QString gameVersion;
    QString core;
    QString isTest; // "true": tested, "false": failed the test, anything else: not tested
    qint64 like = 0;
    qint64 step = 0; // dislikes
    QString createTime;
    std::optional<QString> nicknameCode; // the author as shown
    QString headPortrait;

    // Every key but nicknameCode is required; JsonError otherwise.
    static Integration fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const Integration &) const = default;
};

} // namespace kivo::cloud
