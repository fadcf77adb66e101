#pragma once

#include "models/cloud/game_config_group.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/cloudServerSetting/": a rented server's game-settings form. Every failure is
// reported with the operation's prefix in front of its cause and keeps its kind: an ApiException
// (already toasted by the REST client unless silent), a NetworkError, or a PayloadError for a reply
// of the wrong shape (not shown yet).
class CloudServerSettingApi {
public:
    explicit CloudServerSettingApi(ApiService &api) : m_api(api) {}

    // The body must be a list of groups; a missing body fails too.
    QCoro::Task<QList<GameConfigGroup>> getGameConfig(QString serverId);
    // formConfig: the groups written back with the edited values.
    QCoro::Task<void> saveGameConfig(QString serverId, QJsonArray formConfig);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
