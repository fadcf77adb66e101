#pragma once

#include "models/pagination.h"
#include "models/wallet/sys_cdk_record.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// Redeem codes: the member's redeemed codes and redeeming one.
class SysCdkApi {
public:
    explicit SysCdkApi(ApiService &api) : m_api(api) {}

    // A null or false body gives an empty page; any other body must be a page object.
    QCoro::Task<PaginationResult<SysCdkRecord>> getCdkPage(PaginationParams params);
    QCoro::Task<void> useCdk(QString code);

private:
    ApiService &m_api;
};

} // namespace kivo
