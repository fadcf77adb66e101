#include "api/channel/channel_template_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonArray>

namespace kivo {

ChannelTemplateApi::ChannelTemplateApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<ChannelTemplate>> ChannelTemplateApi::getTemplateList() {
    auto request = m_api.get(QStringLiteral("/channelTemplate/getTemplate"));
    const QJsonValue body = co_await request;
    QList<ChannelTemplate> templates;
    if (!body.isArray())
        co_return templates;
    for (const auto &item : body.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("模板列表格式错误"));
        templates.append(ChannelTemplate::fromJson(item.toObject()));
    }
    co_return templates;
}

} // namespace kivo
