#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// One game category.
struct GameClass {
    QString id;
    QString name;

    static GameClass fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
