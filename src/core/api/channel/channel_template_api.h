#pragma once

#include "models/channel/channel_template.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelTemplate": the templates a new server is created from.
class ChannelTemplateApi {
public:
    explicit ChannelTemplateApi(ApiService &api);

    // Any body but a list (none included) gives an empty list.
    QCoro::Task<QList<ChannelTemplate>> getTemplateList();

private:
    ApiService &m_api;
};

} // namespace kivo
