#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// The ticket for one console connection of a rented server: the daemon's address and a short-lived token.
// The token is a credential: it never goes to the debug output.
struct WebsocketInfo {
    QString socket;
    QString token;

    // Never fails on an object: both take their value's text form, empty when missing or null.
    static WebsocketInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Debugging text with at most the first ten characters of the token; not for logs.
    QString toString() const;
};

} // namespace kivo::cloud
