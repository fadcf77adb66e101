#pragma once

#include <memory>

namespace kivo {

class DatabaseService;
class DatabaseServiceDesktop;
class SignedInUser;

// Creates the one database implementation on first use and hands the same object to every caller.
class DatabaseProvider {
public:
    explicit DatabaseProvider(SignedInUser &user);
    ~DatabaseProvider();

    DatabaseService &database();
    DatabaseServiceDesktop &desktop();

private:
    SignedInUser &m_user;
    std::unique_ptr<DatabaseServiceDesktop> m_database;
};

} // namespace kivo
