#pragma once

#include <QList>
#include <QString>

namespace kivo::cloud {

// A package kind of the purchase and reinstall pages.
struct ServerType {
    QString typeKey; // sent as "packageType"
    QString typeLabel;

    static ServerType egg() { return {QStringLiteral("egg"), QStringLiteral("官方部署包")}; }
    static ServerType integration() { return {QStringLiteral("integration"), QStringLiteral("整合包")}; }
    // The two kinds, in the order the pages show them.
    static QList<ServerType> values() { return {egg(), integration()}; }

    bool operator==(const ServerType &) const = default;
};

} // namespace kivo::cloud
