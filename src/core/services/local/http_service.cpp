#include "services/local/http_service.h"

#include "services/local/http_service_impl.h"

namespace kivo {

HttpService &HttpService::instance() {
    static HttpService service;
    return service;
}

// Lives as long as the process: the server's sockets must not outlive the event loop's objects.
HttpService::HttpService() : m_impl(new HttpServiceImpl) {}

QCoro::Task<void> HttpService::start() { return m_impl->start(); }

QCoro::Task<void> HttpService::stop() { return m_impl->stop(); }

} // namespace kivo
