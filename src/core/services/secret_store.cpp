#include "services/secret_store.h"

#include "services/memory_secret_backend.h"

#include <QDebug>

namespace kivo {

SecretStore::SecretStore(std::unique_ptr<SecretBackend> backend) : m_backend(std::move(backend)) {}

SecretStore::~SecretStore() = default;

void SecretStore::setBackend(std::unique_ptr<SecretBackend> backend) {
    m_backend = std::move(backend);
    m_fallback.reset();
}

SecretBackend &SecretStore::active() {
    if (m_fallback)
        return *m_fallback;
    return *m_backend;
}

void SecretStore::fallBackToMemory(const SecretStoreUnavailable &reason) {
    if (m_fallback)
        return;
    qWarning().noquote() << QStringLiteral("系统密钥环不可用，登录凭据仅在本次运行期间保存在内存中:")
                         << QString::fromUtf8(reason.what());
    m_fallback = std::make_unique<MemorySecretBackend>();
}

// Each operation retries once on the memory store when the keyring turns out to be missing.
QCoro::Task<std::optional<QString>> SecretStore::read(QString key) {
    if (!m_fallback) {
        try {
            auto call = m_backend->read(key);
            co_return co_await call;
        } catch (const SecretStoreUnavailable &e) {
            fallBackToMemory(e);
        }
    }
    auto call = active().read(key);
    co_return co_await call;
}

QCoro::Task<void> SecretStore::write(QString key, QString value) {
    if (!m_fallback) {
        try {
            auto call = m_backend->write(key, value);
            co_await call;
            co_return;
        } catch (const SecretStoreUnavailable &e) {
            fallBackToMemory(e);
        }
    }
    auto call = active().write(key, value);
    co_await call;
}

QCoro::Task<void> SecretStore::remove(QString key) {
    if (!m_fallback) {
        try {
            auto call = m_backend->remove(key);
            co_await call;
            co_return;
        } catch (const SecretStoreUnavailable &e) {
            fallBackToMemory(e);
        }
    }
    auto call = active().remove(key);
    co_await call;
}

} // namespace kivo
