#include "models/channel/channel_template.h"

#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

ChannelTemplateSon ChannelTemplateSon::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("id")),
            json::requireString(json, QStringLiteral("templateGroupId")),
            json::requireString(json, QStringLiteral("name")), json::requireString(json, QStringLiteral("type"))};
}

QJsonObject ChannelTemplateSon::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("templateGroupId"), templateGroupId},
            {QStringLiteral("name"), name},
            {QStringLiteral("type"), type}};
}

ChannelTemplateGroup ChannelTemplateGroup::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("id")), json::requireString(json, QStringLiteral("templateId")),
            json::requireString(json, QStringLiteral("name")),
            json::recordList<ChannelTemplateSon>(json.value(QStringLiteral("channelTemplateSons")),
                                                 QStringLiteral("channelTemplateSons"))};
}

QJsonObject ChannelTemplateGroup::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("templateId"), templateId},
            {QStringLiteral("name"), name},
            {QStringLiteral("channelTemplateSons"), json::recordArray(channelTemplateSons)}};
}

ChannelTemplate ChannelTemplate::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("id")), json::requireString(json, QStringLiteral("name")),
            json::requireString(json, QStringLiteral("icon")),
            json::recordList<ChannelTemplateGroup>(json.value(QStringLiteral("channelTemplateGroups")),
                                                   QStringLiteral("channelTemplateGroups"))};
}

QJsonObject ChannelTemplate::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("channelTemplateGroups"), json::recordArray(channelTemplateGroups)}};
}

} // namespace kivo
