#pragma once

#include "models/sys/agreement.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// Agreement and rules texts by key.
class SysAgreementApi {
public:
    explicit SysAgreementApi(ApiService &api);

    // null or false -> an empty agreement; an object -> the agreement; anything else fails.
    QCoro::Task<Agreement> getAgreement(QString key);

private:
    ApiService &m_api;
};

} // namespace kivo
