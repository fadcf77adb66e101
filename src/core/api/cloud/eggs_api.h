#pragma once

#include "models/cloud/egg.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/eggs/": the official deployment packages of a game.
class EggsApi {
public:
    explicit EggsApi(ApiService &api) : m_api(api) {}

    // A body that is no list gives no packages; a package that does not read fails the call.
    QCoro::Task<QList<Egg>> getEggs(QString nestId);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
