#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// A hardware pool that servers are bought on or upgraded within.
struct ProcessorNode {
    qint64 id = 0;
    QString name;

    // Both keys are required; JsonError otherwise.
    static ProcessorNode fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const ProcessorNode &) const = default;
};

} // namespace kivo::cloud
