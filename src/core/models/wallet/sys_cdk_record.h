#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// One redeemed code.
struct SysCdkRecord {
    QString code;
    QString item;
    std::optional<QString> updateTime; // ISO-8601 text
    QString packageTitle;
    qint64 itemNum = 0;
    QString packageUnit;

    // Strict: texts must be texts, itemNum a number (cut toward zero), updateTime text, null or missing.
    static SysCdkRecord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
