#pragma once

#include "services/secret_backend.h"

#include <memory>

namespace kivo {

class MemorySecretBackend;

// The protected per-user store of secrets such as the session token ("user_token").
// When no keyring answers, secrets are kept in memory for this run and a warning is logged:
// they are never written in the clear.
class SecretStore {
public:
    explicit SecretStore(std::unique_ptr<SecretBackend> backend);
    ~SecretStore();

    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<void> write(QString key, QString value);
    QCoro::Task<void> remove(QString key);

    // Tests swap in an in-memory backend; this also ends a memory fallback.
    void setBackend(std::unique_ptr<SecretBackend> backend);
    bool usesMemoryFallback() const { return m_fallback != nullptr; }

private:
    SecretBackend &active();
    void fallBackToMemory(const SecretStoreUnavailable &reason);

    std::unique_ptr<SecretBackend> m_backend;
    std::unique_ptr<MemorySecretBackend> m_fallback;
};

} // namespace kivo
