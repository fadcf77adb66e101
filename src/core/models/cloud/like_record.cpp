#include "models/cloud/like_record.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

LikeRecord LikeRecord::fromJson(const QJsonObject &json) {
    LikeRecord record;
    record.like = json::optInt(json, QStringLiteral("like"));
    record.isLike = json::optBool(json, QStringLiteral("isLike"));
    record.step = json::optInt(json, QStringLiteral("step"));
    record.isStep = json::optBool(json, QStringLiteral("isStep"));
    return record;
}

QJsonObject LikeRecord::toJson() const {
    return {{QStringLiteral("like"), like},
            {QStringLiteral("isLike"), isLike},
            {QStringLiteral("step"), step},
            {QStringLiteral("isStep"), isStep}};
}

} // namespace kivo::cloud
