#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// One platform notice of the hot games page.
struct GameNotice {
    QString id;
    std::optional<QString> createTime;
    std::optional<QString> createUser;
    std::optional<QString> updateTime;
    std::optional<QString> updateUser;
    std::optional<QString> deletedAt;
    QString title;   // the line shown in the notice list
    QString content; // HTML for type "textarea", an address for type "link"
    QString type;    // "textarea" or "link"
    qint64 sort = 0; // kept, not used for ordering

    static GameNotice fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
