#include "models/cloud/integration.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

Integration Integration::fromJson(const QJsonObject &json) {
    Integration pack;
    pack.id = json::requireString(json, QStringLiteral("id"));
    pack.integrationName = json::requireString(json, QStringLiteral("integrationName"));
    pack.introduction = json::requireString(json, QStringLiteral("introduction"));
    pack.gameVersion = json::requireString(json, QStringLiteral("gameVersion"));
    pack.core = json::requireString(json, QStringLiteral("core"));
    pack.isTest = json::requireString(json, QStringLiteral("isTest"));
    pack.like = json::requireInt(json, QStringLiteral("like"));
    pack.step = json::requireInt(json, QStringLiteral("step"));
    pack.createTime = json::requireString(json, QStringLiteral("createTime"));
    pack.nicknameCode = json::nullableString(json, QStringLiteral("nicknameCode"));
    pack.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    return pack;
}

QJsonObject Integration::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("integrationName"), integrationName},
            {QStringLiteral("introduction"), introduction},
            {QStringLiteral("gameVersion"), gameVersion},
            {QStringLiteral("core"), core},
            {QStringLiteral("isTest"), isTest},
            {QStringLiteral("like"), like},
            {QStringLiteral("step"), step},
            {QStringLiteral("createTime"), createTime},
            {QStringLiteral("nicknameCode"), json::orNull(nicknameCode)},
            {QStringLiteral("headPortrait"), headPortrait}};
}

} // namespace kivo::cloud
