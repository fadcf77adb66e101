#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo::dev {

// The permission catalogue that roles are granted from and that group and channel overrides cover.
struct CataloguePermission {
    QString id;
    QString key;
    QString title;
    QString subtitle;
};

struct CatalogueGroup {
    QString id;
    QString name;
    QList<CataloguePermission> permissions;
};

QList<CatalogueGroup> catalogue();
QJsonObject catalogueJson(const CatalogueGroup &group);

} // namespace kivo::dev
