#include "services/memory_secret_backend.h"

namespace kivo {

QCoro::Task<std::optional<QString>> MemorySecretBackend::read(QString key) {
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> MemorySecretBackend::write(QString key, QString value) {
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecretBackend::remove(QString key) {
    m_values.remove(key);
    co_return;
}

} // namespace kivo
