#pragma once

#include "services/secret_backend.h"

#include <QHash>

namespace kivo {

// Keeps secrets for the life of the process only: the tests' store and the fallback without a keyring.
class MemorySecretBackend : public SecretBackend {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    bool contains(const QString &key) const { return m_values.contains(key); }

private:
    QHash<QString, QString> m_values;
};

} // namespace kivo
