#include "services/local/http_service.h"

#include "services/local/http_service_impl.h"

namespace kivo {

// Start-up owns the service and ends it before the application object.
HttpService::HttpService(SignedInUser &user) : m_impl(new HttpServiceImpl(user)) {}

HttpService::~HttpService() { delete m_impl; }

QCoro::Task<void> HttpService::start() { return m_impl->start(); }

QCoro::Task<void> HttpService::stop() { return m_impl->stop(); }

} // namespace kivo
