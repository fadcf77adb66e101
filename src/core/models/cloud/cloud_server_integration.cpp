#include "models/cloud/cloud_server_integration.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

CloudServerIntegration CloudServerIntegration::fromJson(const QJsonObject &json) {
    CloudServerIntegration pack;
    pack.id = json::optString(json, QStringLiteral("id"));
    pack.integrationName = json::optString(json, QStringLiteral("integrationName"));
    pack.introduction = json::optString(json, QStringLiteral("introduction"));
    pack.gameVersion = json::optString(json, QStringLiteral("gameVersion"));
    pack.core = json::optString(json, QStringLiteral("core"));
    pack.dockerImage = json::optString(json, QStringLiteral("dockerImage"));
    pack.clientUrl = json::optString(json, QStringLiteral("clientUrl"));
    pack.serverUrl = json::optString(json, QStringLiteral("serverUrl"));
    pack.isTest = json::optString(json, QStringLiteral("isTest"));
    pack.like = json::optInt(json, QStringLiteral("like"));
    pack.step = json::optInt(json, QStringLiteral("step"));
    pack.nickname = json::optString(json, QStringLiteral("nickname"));
    pack.nicknameCode = json::optString(json, QStringLiteral("nicknameCode"));
    pack.headPortrait = json::optString(json, QStringLiteral("headPortrait"));
    return pack;
}

QJsonObject CloudServerIntegration::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("integrationName"), integrationName},
            {QStringLiteral("introduction"), introduction},
            {QStringLiteral("gameVersion"), gameVersion},
            {QStringLiteral("core"), core},
            {QStringLiteral("dockerImage"), dockerImage},
            {QStringLiteral("clientUrl"), clientUrl},
            {QStringLiteral("serverUrl"), serverUrl},
            {QStringLiteral("isTest"), isTest},
            {QStringLiteral("like"), like},
            {QStringLiteral("step"), step},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("nicknameCode"), nicknameCode},
            {QStringLiteral("headPortrait"), headPortrait}};
}

} // namespace kivo::cloud
