#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// A game one can rent a server for (a nest on the server side).
struct Game {
    qint64 id = 0;
    QString name;
    QString description; // the name the game picker shows
    QString image;

    // Every key is required; JsonError otherwise.
    static Game fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const Game &) const = default;
};

} // namespace kivo::cloud
