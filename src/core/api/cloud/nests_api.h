#pragma once

#include "models/cloud/game.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/nests/": the games one can rent a server for.
class NestsApi {
public:
    explicit NestsApi(ApiService &api) : m_api(api) {}

    // A body that is no list gives no games; a game that does not read fails the call.
    QCoro::Task<QList<Game>> getGames();

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
