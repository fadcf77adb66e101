#pragma once

#include <memory>

namespace kivo {

class DatabaseService;
class DatabaseServiceDesktop;

// Creates the one database implementation on first use and hands the same object to every caller.
class DatabaseProvider {
public:
    static DatabaseProvider &instance();

    DatabaseService &database();
    DatabaseServiceDesktop &desktop();

private:
    DatabaseProvider();
    ~DatabaseProvider();
    std::unique_ptr<DatabaseServiceDesktop> m_database;
};

} // namespace kivo
