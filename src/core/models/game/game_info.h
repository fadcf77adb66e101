#pragma once

#include <QString>

namespace kivo {

// What a game card shows.
struct GameInfo {
    QString id;
    QString title;
    QString imageUrl;
    QString description;
    qint64 onlineCount = 0;
    qint64 hotValue = 0;

    bool operator==(const GameInfo &other) const = default;
};

} // namespace kivo
