#pragma once

#include "models/sys/process.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// The programs the server wants running-program reports about.
class SysProcessApi {
public:
    explicit SysProcessApi(ApiService &api);

    // A payload that is not a list gives an empty list.
    QCoro::Task<QList<ServerProcessInfo>> getProcess();

private:
    ApiService &m_api;
};

} // namespace kivo
