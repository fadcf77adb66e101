#include "services/local/database_provider.h"

#include "services/local/database_service_desktop.h"

namespace kivo {

DatabaseProvider &DatabaseProvider::instance() {
    static DatabaseProvider provider;
    return provider;
}

DatabaseProvider::DatabaseProvider() = default;
DatabaseProvider::~DatabaseProvider() = default;

DatabaseService &DatabaseProvider::database() { return desktop(); }

DatabaseServiceDesktop &DatabaseProvider::desktop() {
    if (!m_database)
        m_database = std::make_unique<DatabaseServiceDesktop>();
    return *m_database;
}

} // namespace kivo
