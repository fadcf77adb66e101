#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace kivo {

// One entry of the version history (the update log).
struct VersionRecord {
    QString id;
    QString appVersion;
    QString content; // HTML
    QDateTime createTime;

    static VersionRecord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
