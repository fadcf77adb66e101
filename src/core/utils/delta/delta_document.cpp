#include "utils/delta/delta_document.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace kivo {

DeltaDocument DeltaDocument::emptyDocument() {
    DeltaDocument document;
    document.insert(QStringLiteral("\n"));
    return document;
}

bool DeltaDocument::isValid(const QJsonArray &operations) {
    if (operations.isEmpty())
        return false;
    std::optional<DeltaOperation> last;
    for (const QJsonValue &value : operations) {
        auto op = DeltaOperation::fromJson(value);
        if (!op)
            return false;
        if (op->isEmbed() || !op->text.isEmpty())
            last = std::move(op);
    }
    return last && !last->isEmbed() && last->text.endsWith(QLatin1Char('\n'));
}

std::optional<DeltaDocument> DeltaDocument::fromJson(const QJsonArray &operations) {
    if (!isValid(operations))
        return std::nullopt;
    DeltaDocument document;
    for (const QJsonValue &value : operations)
        document.append(*DeltaOperation::fromJson(value));
    return document;
}

std::optional<DeltaDocument> DeltaDocument::fromJsonText(const QString &text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isArray())
        return std::nullopt;
    return fromJson(json.array());
}

bool DeltaDocument::isDocument(const QString &text) { return fromJsonText(text).has_value(); }

void DeltaDocument::insert(const QString &text, const QJsonObject &attributes) {
    append(DeltaOperation::textInsert(text, attributes));
}

void DeltaDocument::insertEmbed(const QString &key, const QJsonValue &value, const QJsonObject &attributes) {
    append(DeltaOperation::embed(key, value, attributes));
}

void DeltaDocument::append(const DeltaOperation &operation) {
    if (!operation.isEmbed() && operation.text.isEmpty())
        return;
    if (!operation.isEmbed() && !m_operations.isEmpty()) {
        DeltaOperation &last = m_operations.last();
        if (!last.isEmbed() && last.attributes == operation.attributes) {
            last.text += operation.text;
            return;
        }
    }
    m_operations.append(operation);
}

bool DeltaDocument::endsWithLineBreak() const {
    return !m_operations.isEmpty() && !m_operations.last().isEmbed() &&
           m_operations.last().text.endsWith(QLatin1Char('\n'));
}

bool DeltaDocument::containsEmbed(const QString &key) const {
    return std::any_of(m_operations.begin(), m_operations.end(),
                       [&key](const DeltaOperation &op) { return op.embedKey == key; });
}

QJsonArray DeltaDocument::toJson() const {
    QJsonArray array;
    for (const DeltaOperation &op : m_operations)
        array.append(op.toJson());
    return array;
}

QString DeltaDocument::toJsonText() const {
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

QString DeltaDocument::plainText() const {
    QString text;
    for (const DeltaOperation &op : m_operations) {
        if (!op.isEmbed())
            text += op.text;
    }
    return text;
}

} // namespace kivo
