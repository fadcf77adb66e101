#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// An agreement or rules text of the platform.
struct Agreement {
    QString title;
    QString content; // HTML

    static Agreement fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
