#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A server role. Its colour text is drawn by the role tag: one colour, or a gradient when
// roleColorType says so.
struct ChannelRole {
    static inline const QString kEveryoneMark = QStringLiteral("all");
    static inline const QString kCustomMark = QStringLiteral("custom");

    std::optional<QString> id;
    std::optional<QString> roleName;
    std::optional<QString> roleColor;
    std::optional<QString> roleMark; // kEveryoneMark for the role every member holds
    QString roleColorType = QStringLiteral("single");

    // A present key of another type fails the read (JsonError).
    static ChannelRole fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool isEveryone() const { return roleMark == kEveryoneMark; }

    friend bool operator==(const ChannelRole &, const ChannelRole &) = default;
};

} // namespace kivo
