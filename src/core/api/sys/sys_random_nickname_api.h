#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// A random name offered for a new server.
class SysRandomNicknameApi {
public:
    explicit SysRandomNicknameApi(ApiService &api);

    // A reply without a text body fails with a JsonError (no toast).
    QCoro::Task<QString> getRandomNickname();

private:
    ApiService &m_api;
};

} // namespace kivo
