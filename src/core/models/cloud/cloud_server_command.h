#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// A console shortcut command with what it does.
struct CloudServerCommand {
    QString command;
    QString introduce;

    // Both texts are required; JsonError otherwise.
    static CloudServerCommand fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const CloudServerCommand &) const = default;
};

} // namespace kivo::cloud
