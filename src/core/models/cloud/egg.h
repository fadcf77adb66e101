#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// An official deployment package of a game.
struct Egg {
    qint64 id = 0;
    QString author;
    QString name;
    QString description; // HTML
    QString background;  // the card's picture

    // Every key is required; JsonError otherwise.
    static Egg fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const Egg &) const = default;
};

} // namespace kivo::cloud
