#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// The server's answer to "is there a newer version": it alone decides, the client never compares.
struct VersionCheckResult {
    bool isUpdate = false;
    std::optional<QString> targetVersion;
    std::optional<QString> content; // release notes as HTML

    static VersionCheckResult fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
