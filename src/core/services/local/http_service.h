#pragma once

#include "services/local/http_service_interface.h"

namespace kivo {

class HttpServiceImpl;
class SignedInUser;

// The one local invitation server of the process; forwards to its HttpServiceImpl.
class HttpService : public HttpServiceInterface {
public:
    explicit HttpService(SignedInUser &user);
    ~HttpService() override;

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;

    HttpServiceImpl &impl() { return *m_impl; }

private:
    HttpServiceImpl *m_impl;
};

} // namespace kivo
