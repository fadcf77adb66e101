#pragma once

#include "utils/delta/delta_operation.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// A rich-text document in the Delta form the chat and the settings screens store: inserts in
// document order, ending with a line break. Adjacent text inserts with equal attributes are
// merged, as the editor does when it loads a document.
class DeltaDocument {
public:
    DeltaDocument() = default;

    // The shortest document: one empty line.
    static DeltaDocument emptyDocument();

    // Nothing when the list is not a document the editor accepts (see isValid).
    static std::optional<DeltaDocument> fromJson(const QJsonArray &operations);
    // Nothing when the text is blank, not JSON, not a list or not a valid document.
    static std::optional<DeltaDocument> fromJsonText(const QString &text);

    // A non-empty list of insert operations whose last insert is text ending with a line break.
    static bool isValid(const QJsonArray &operations);
    static bool isDocument(const QString &text);

    void insert(const QString &text, const QJsonObject &attributes = {});
    void insertEmbed(const QString &key, const QJsonValue &value, const QJsonObject &attributes = {});
    void append(const DeltaOperation &operation);

    const QList<DeltaOperation> &operations() const { return m_operations; }
    bool isEmpty() const { return m_operations.isEmpty(); }
    bool endsWithLineBreak() const;
    bool containsEmbed(const QString &key) const;

    QJsonArray toJson() const;
    QString toJsonText() const;
    // The text of the text inserts; embeds contribute nothing.
    QString plainText() const;

    bool operator==(const DeltaDocument &other) const = default;

private:
    QList<DeltaOperation> m_operations;
};

} // namespace kivo
