#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// The game a rented server hosts.
struct NestInfo {
    qint64 id = 0;
    QString description; // the game's name as the pages show it
    QString image;       // picture address of the game

    // Tolerant: never fails; wrong kinds take their defaults.
    static NestInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};

} // namespace kivo::cloud
