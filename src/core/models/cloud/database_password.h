#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// The database user's password, shown to the server's owner in the database details. A credential: it never
// goes to the debug output.
struct DatabasePassword {
    QString password;

    // Strict: a present "password" that is no text throws JsonError.
    static DatabasePassword fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo::cloud
