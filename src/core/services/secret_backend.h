#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace kivo {

// No protected store answers on this machine (no keyring, no Secret Service).
class SecretStoreUnavailable : public std::runtime_error {
public:
    explicit SecretStoreUnavailable(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// The protected store answered but refused or failed the operation.
class SecretStoreError : public std::runtime_error {
public:
    explicit SecretStoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Where secrets are kept. Values must never reach the log or a file in the clear.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a key that is not stored succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace kivo
