#pragma once

#include <QJsonObject>

namespace kivo::cloud {

// The member's own like state of a mod pack, with the counts.
struct LikeRecord {
    qint64 like = 0;
    bool isLike = false;
    qint64 step = 0; // dislikes
    bool isStep = false;

    // Missing or null keys take the defaults; a value of another kind is a JsonError.
    static LikeRecord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const LikeRecord &) const = default;
};

} // namespace kivo::cloud
