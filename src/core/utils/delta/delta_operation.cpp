#include "utils/delta/delta_operation.h"

namespace kivo {

DeltaOperation DeltaOperation::textInsert(const QString &text, const QJsonObject &attributes) {
    DeltaOperation op;
    op.text = text;
    op.attributes = attributes;
    return op;
}

DeltaOperation DeltaOperation::embed(const QString &key, const QJsonValue &value, const QJsonObject &attributes) {
    DeltaOperation op;
    op.embedKey = key;
    op.embedValue = value;
    op.attributes = attributes;
    return op;
}

std::optional<DeltaOperation> DeltaOperation::fromJson(const QJsonValue &value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // A document holds inserts only; retain and delete belong to changes, not documents.
    if (object.contains(QStringLiteral("retain")) || object.contains(QStringLiteral("delete")))
        return std::nullopt;
    const QJsonValue insert = object.value(QStringLiteral("insert"));
    const QJsonValue attributes = object.value(QStringLiteral("attributes"));
    if (!attributes.isUndefined() && !attributes.isNull() && !attributes.isObject())
        return std::nullopt;
    if (insert.isString())
        return textInsert(insert.toString(), attributes.toObject());
    if (insert.isObject()) {
        const QJsonObject embedObject = insert.toObject();
        if (embedObject.size() != 1 || embedObject.begin().key().isEmpty())
            return std::nullopt;
        return embed(embedObject.begin().key(), embedObject.begin().value(), attributes.toObject());
    }
    return std::nullopt;
}

QJsonObject DeltaOperation::toJson() const {
    QJsonObject object;
    if (isEmbed())
        object.insert(QStringLiteral("insert"), QJsonObject{{embedKey, embedValue}});
    else
        object.insert(QStringLiteral("insert"), text);
    if (!attributes.isEmpty())
        object.insert(QStringLiteral("attributes"), attributes);
    return object;
}

} // namespace kivo
