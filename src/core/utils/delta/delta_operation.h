#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace kivo {

// One "insert" of a rich-text document: either text (which may hold line breaks) or an embed
// object with exactly one key ("image", "video", "timeStamp", or one this client does not know).
struct DeltaOperation {
    QString text;
    QString embedKey;      // empty for text
    QJsonValue embedValue; // the embed's value, kept as sent
    QJsonObject attributes;

    bool isEmbed() const { return !embedKey.isEmpty(); }

    static DeltaOperation textInsert(const QString &text, const QJsonObject &attributes = {});
    static DeltaOperation embed(const QString &key, const QJsonValue &value, const QJsonObject &attributes = {});

    // Nothing when the value is not an insert operation the editor accepts.
    static std::optional<DeltaOperation> fromJson(const QJsonValue &value);
    QJsonObject toJson() const;

    bool operator==(const DeltaOperation &other) const = default;
};

} // namespace kivo
