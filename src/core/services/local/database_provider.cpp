#include "services/local/database_provider.h"

#include "services/local/database_service_desktop.h"

namespace kivo {

DatabaseProvider::DatabaseProvider(SignedInUser &user) : m_user(user) {}

DatabaseProvider::~DatabaseProvider() = default;

DatabaseService &DatabaseProvider::database() { return desktop(); }

DatabaseServiceDesktop &DatabaseProvider::desktop() {
    if (!m_database)
        m_database = std::make_unique<DatabaseServiceDesktop>(m_user);
    return *m_database;
}

} // namespace kivo
