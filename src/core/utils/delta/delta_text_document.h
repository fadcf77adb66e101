#pragma once

#include "utils/delta/delta_document.h"
#include "utils/delta/delta_text_styles.h"

#include <QTextCharFormat>
#include <QTextFormat>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace kivo {

// Two-way conversion between Delta documents and QTextDocument. The Delta attributes of each
// piece of text are kept verbatim in a format property and the visible formatting is derived
// from them, so a document read back gives exactly the attributes it was written with, unknown
// ones included. Embeds become objects of type `embedObjectType` holding their key and value;
// a view registers a handler for that type to draw them.
class DeltaTextDocument {
public:
    static constexpr int embedObjectType = QTextFormat::UserObject + 1;
    enum Property {
        attributesProperty = QTextFormat::UserProperty + 100, // JSON text of a text's attributes
        lineAttributesProperty,                               // JSON text of a line break's attributes
        embedKeyProperty,
        embedValueProperty, // JSON text of a one-element list holding the embed's value
    };

    // Replaces the whole content of the document.
    static void write(const DeltaDocument &delta, QTextDocument *document, const DeltaTextStyles &styles = {});
    // Inserts at the cursor (a paste): the last line break of the Delta is not inserted, so the
    // text after the cursor joins the last inserted line.
    static void insert(const DeltaDocument &delta, QTextCursor &cursor, const DeltaTextStyles &styles = {});

    static DeltaDocument read(const QTextDocument *document);
    // The selected part of the document, ending with the line break of its last line.
    static DeltaDocument readSelection(const QTextCursor &cursor);

    static QJsonObject attributes(const QTextCharFormat &format);
    static QJsonObject lineAttributes(const QTextBlock &block);
    static bool isEmbed(const QTextFormat &format);
    static QString embedKey(const QTextFormat &format);
    static QJsonValue embedValue(const QTextFormat &format);

    // The format showing text with these attributes on a line with these line attributes.
    static QTextCharFormat charFormat(const QJsonObject &attributes, const QJsonObject &lineAttributes,
                                      const DeltaTextStyles &styles);
    static QTextCharFormat embedFormat(const QString &key, const QJsonValue &value, const QJsonObject &attributes);

    // Sets (or, with an undefined value, removes) a text attribute on the selected text; without
    // a selection nothing changes (the editor applies it to what is typed next).
    static void formatSelection(QTextCursor &cursor, const QString &key, const QJsonValue &value,
                                const DeltaTextStyles &styles);
    // Sets or removes a line attribute on every line the cursor touches.
    static void formatLines(QTextCursor &cursor, const QString &key, const QJsonValue &value,
                            const DeltaTextStyles &styles);
    // Redraws every text after a change of styles (a theme change).
    static void restyle(QTextDocument *document, const DeltaTextStyles &styles);
};

} // namespace kivo
