#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace kivo {

class AppRouter;

// What a route's builder and redirect see of the navigation that matched it.
struct RouteState {
    QString location;        // the whole location, query included
    QString path;            // the location without its query
    QString matchedLocation; // the part of the path this route (and its parents) consumed
    QMap<QString, QString> params;
    QVariant extra;
    AppRouter *router = nullptr; // for back actions of pages

    // A path parameter; "" when the route has none of that name.
    QString param(const QString &name) const { return params.value(name); }
    // A text of the extra value when it is a map; the fallback otherwise.
    QString extraText(const QString &key, const QString &fallback = {}) const;
};

} // namespace kivo
