#pragma once

#include "services/secret_backend.h"

namespace kivo {

// The platform's protected store through QtKeychain: Credential Manager on Windows,
// the Secret Service on Linux. Never falls back to a plain-text file.
class KeychainSecretBackend : public SecretBackend {
public:
    explicit KeychainSecretBackend(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

} // namespace kivo
