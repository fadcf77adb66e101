#pragma once

#include "models/sys/process.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// Posts the running-program report.
class UserProcessApi {
public:
    explicit UserProcessApi(ApiService &api);

    // The body is the JSON list of the entries, also when it is empty.
    QCoro::Task<void> submitProcess(QList<ProcessSubmitData> entries);

private:
    ApiService &m_api;
};

} // namespace kivo
