#include "utils/delta/delta_text_document.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace kivo {

namespace {

const QString kBlockquote = QStringLiteral("blockquote");
const QString kList = QStringLiteral("list");
const QString kCodeBlock = QStringLiteral("code-block");
constexpr int kListTypeProperty = QTextFormat::UserProperty + 110;

QString jsonText(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject jsonObject(const QVariant &property) {
    if (!property.isValid())
        return {};
    return QJsonDocument::fromJson(property.toString().toUtf8()).object();
}

// Quill writes true for toggles; anything but false, null or absent counts as set.
bool isSet(const QJsonObject &attributes, const QString &key) {
    const QJsonValue v = attributes.value(key);
    if (v.isUndefined() || v.isNull())
        return false;
    return v.isBool() ? v.toBool() : true;
}

QColor colorOf(const QJsonValue &value) { return value.isString() ? QColor::fromString(value.toString()) : QColor(); }

QTextListFormat::Style listStyle(const QString &type) {
    if (type == QLatin1String("ordered"))
        return QTextListFormat::ListDecimal;
    if (type == QLatin1String("checked"))
        return QTextListFormat::ListSquare;
    if (type == QLatin1String("unchecked"))
        return QTextListFormat::ListCircle;
    return QTextListFormat::ListDisc;
}

QString listType(const QTextList *list) {
    const QString stored = list->format().stringProperty(kListTypeProperty);
    if (!stored.isEmpty())
        return stored;
    return list->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("ordered")
                                                                  : QStringLiteral("bullet");
}

QTextBlockFormat blockFormat(const QJsonObject &lineAttributes, const DeltaTextStyles &styles) {
    QTextBlockFormat format;
    if (styles.lineHeightPercent > 0)
        format.setLineHeight(styles.lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    if (!lineAttributes.isEmpty())
        format.setProperty(DeltaTextDocument::lineAttributesProperty, jsonText(lineAttributes));
    if (isSet(lineAttributes, kBlockquote)) {
        format.setLeftMargin(styles.quoteIndent);
        format.setTopMargin(styles.quoteTopMargin);
        format.setBottomMargin(styles.quoteBottomMargin);
    }
    return format;
}

// Gives the cursor's block the format of its line attributes, joining or leaving lists.
void applyLine(QTextCursor &cursor, const QJsonObject &lineAttributes, const DeltaTextStyles &styles) {
    QTextBlock block = cursor.block();
    QTextBlockFormat format = blockFormat(lineAttributes, styles);
    const QJsonValue listValue = lineAttributes.value(kList);
    const bool inList = listValue.isString();
    const QString type = listValue.toString();
    QTextList *current = block.textList();
    if (inList && current && listType(current) == type) {
        format.setObjectIndex(block.blockFormat().objectIndex());
        cursor.setBlockFormat(format);
    } else {
        cursor.setBlockFormat(format);
        if (inList) {
            QTextList *previous = block.previous().isValid() ? block.previous().textList() : nullptr;
            if (previous && listType(previous) == type) {
                previous->add(cursor.block());
            } else {
                QTextListFormat listFormat;
                listFormat.setStyle(listStyle(type));
                listFormat.setProperty(kListTypeProperty, type);
                cursor.createList(listFormat);
            }
        }
    }
    cursor.setBlockCharFormat(DeltaTextDocument::charFormat({}, lineAttributes, styles));
}

// Recomputes the look of every text of a block from its attributes.
void restyleBlock(QTextDocument *document, const QTextBlock &block, const DeltaTextStyles &styles) {
    const QJsonObject line = DeltaTextDocument::lineAttributes(block);
    struct Piece {
        int position;
        int length;
        QJsonObject attributes;
    };
    QList<Piece> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!DeltaTextDocument::isEmbed(fragment.charFormat()))
            pieces.append(
                {fragment.position(), fragment.length(), DeltaTextDocument::attributes(fragment.charFormat())});
    }
    QTextCursor cursor(document);
    for (const Piece &piece : pieces) {
        cursor.setPosition(piece.position);
        cursor.setPosition(piece.position + piece.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(DeltaTextDocument::charFormat(piece.attributes, line, styles));
    }
}

struct Line {
    QList<DeltaOperation> pieces;
    QJsonObject attributes;
    bool terminated = false;
};

QList<Line> splitLines(const DeltaDocument &delta) {
    QList<Line> lines(1);
    for (const DeltaOperation &op : delta.operations()) {
        if (op.isEmbed()) {
            lines.last().pieces.append(op);
            continue;
        }
        const QStringList parts = op.text.split(QLatin1Char('\n'));
        for (int i = 0; i < parts.size(); ++i) {
            if (!parts[i].isEmpty())
                lines.last().pieces.append(DeltaOperation::textInsert(parts[i], op.attributes));
            if (i + 1 < parts.size()) {
                lines.last().attributes = op.attributes;
                lines.last().terminated = true;
                lines.append(Line{});
            }
        }
    }
    if (lines.last().pieces.isEmpty())
        lines.removeLast();
    return lines;
}

void insertPieces(QTextCursor &cursor, const Line &line, const DeltaTextStyles &styles) {
    for (const DeltaOperation &piece : line.pieces) {
        if (piece.isEmbed())
            cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                              DeltaTextDocument::embedFormat(piece.embedKey, piece.embedValue, piece.attributes));
        else
            cursor.insertText(piece.text, DeltaTextDocument::charFormat(piece.attributes, line.attributes, styles));
    }
}

void appendRange(DeltaDocument &delta, const QTextBlock &block, int from, int to) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start >= end)
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text().mid(start - fragment.position(), end - start);
        if (DeltaTextDocument::isEmbed(format)) {
            const QString key = DeltaTextDocument::embedKey(format);
            const QJsonValue value = DeltaTextDocument::embedValue(format);
            const QJsonObject attributes = DeltaTextDocument::attributes(format);
            for (int i = 0; i < text.size(); ++i)
                delta.insertEmbed(key, value, attributes);
        } else {
            // A soft line break (Shift+Enter) has no place in the Delta form: it becomes a line break.
            QString plain = text;
            plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
            delta.insert(plain, DeltaTextDocument::attributes(format));
        }
    }
}

DeltaDocument readRange(const QTextDocument *document, int from, int to) {
    DeltaDocument delta;
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        if (block.position() > to)
            break;
        appendRange(delta, block, from, to);
        delta.insert(QStringLiteral("\n"), DeltaTextDocument::lineAttributes(block));
    }
    return delta;
}

QJsonObject withAttribute(QJsonObject attributes, const QString &key, const QJsonValue &value) {
    if (value.isUndefined() || value.isNull() || value == QJsonValue(false))
        attributes.remove(key);
    else
        attributes.insert(key, value);
    return attributes;
}

} // namespace

void DeltaTextDocument::write(const DeltaDocument &delta, QTextDocument *document, const DeltaTextStyles &styles) {
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const QList<Line> lines = splitLines(delta);
    for (int i = 0; i < lines.size(); ++i) {
        insertPieces(cursor, lines[i], styles);
        if (lines[i].terminated)
            applyLine(cursor, lines[i].attributes, styles);
        // The document's last line break is its final block, not a new one.
        if (i + 1 < lines.size())
            cursor.insertBlock();
    }
    if (lines.isEmpty())
        applyLine(cursor, {}, styles);
    cursor.endEditBlock();
}

void DeltaTextDocument::insert(const DeltaDocument &delta, QTextCursor &cursor, const DeltaTextStyles &styles) {
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    const QList<Line> lines = splitLines(delta);
    for (int i = 0; i < lines.size(); ++i) {
        insertPieces(cursor, lines[i], styles);
        if (i + 1 < lines.size()) {
            applyLine(cursor, lines[i].attributes, styles);
            cursor.insertBlock();
        }
    }
    cursor.endEditBlock();
}

DeltaDocument DeltaTextDocument::read(const QTextDocument *document) {
    return readRange(document, 0, document->characterCount());
}

DeltaDocument DeltaTextDocument::readSelection(const QTextCursor &cursor) {
    if (!cursor.hasSelection() || !cursor.document())
        return {};
    return readRange(cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
}

QJsonObject DeltaTextDocument::attributes(const QTextCharFormat &format) {
    return jsonObject(format.property(attributesProperty));
}

QJsonObject DeltaTextDocument::lineAttributes(const QTextBlock &block) {
    QJsonObject attributes = jsonObject(block.blockFormat().property(lineAttributesProperty));
    // The editor's own list handling (Backspace at a list item's start) changes only the list
    // membership, so membership decides.
    if (const QTextList *list = block.textList()) {
        if (!attributes.value(kList).isString())
            attributes.insert(kList, listType(list));
    } else {
        attributes.remove(kList);
    }
    return attributes;
}

bool DeltaTextDocument::isEmbed(const QTextFormat &format) { return format.objectType() == embedObjectType; }

QString DeltaTextDocument::embedKey(const QTextFormat &format) { return format.stringProperty(embedKeyProperty); }

QJsonValue DeltaTextDocument::embedValue(const QTextFormat &format) {
    return QJsonDocument::fromJson(format.stringProperty(embedValueProperty).toUtf8()).array().at(0);
}

QTextCharFormat DeltaTextDocument::charFormat(const QJsonObject &attributes, const QJsonObject &lineAttributes,
                                              const DeltaTextStyles &styles) {
    QTextCharFormat format;
    if (!attributes.isEmpty())
        format.setProperty(attributesProperty, jsonText(attributes));
    if (isSet(attributes, QStringLiteral("bold")))
        format.setFontWeight(QFont::Bold);
    if (isSet(attributes, QStringLiteral("italic")) || isSet(lineAttributes, kBlockquote))
        format.setFontItalic(true);
    if (isSet(attributes, QStringLiteral("underline")))
        format.setFontUnderline(true);
    if (isSet(attributes, QStringLiteral("strike")))
        format.setFontStrikeOut(true);
    if (isSet(attributes, QStringLiteral("code"))) {
        format.setFontFamilies(QStringList{styles.monospaceFamily});
        format.setFontFixedPitch(true);
        format.setForeground(styles.codeColor);
        format.setBackground(styles.codeBackground);
    }
    const QJsonValue link = attributes.value(QStringLiteral("link"));
    if (link.isString() && !link.toString().isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(link.toString());
        format.setFontUnderline(true);
        format.setForeground(styles.linkColor);
    }
    if (const QColor color = colorOf(attributes.value(QStringLiteral("color"))); color.isValid())
        format.setForeground(color);
    if (const QColor color = colorOf(attributes.value(QStringLiteral("background"))); color.isValid())
        format.setBackground(color);
    return format;
}

QTextCharFormat DeltaTextDocument::embedFormat(const QString &key, const QJsonValue &value,
                                               const QJsonObject &attributes) {
    QTextCharFormat format;
    format.setObjectType(embedObjectType);
    format.setProperty(embedKeyProperty, key);
    format.setProperty(embedValueProperty,
                       QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)));
    if (!attributes.isEmpty())
        format.setProperty(attributesProperty, jsonText(attributes));
    return format;
}

void DeltaTextDocument::formatSelection(QTextCursor &cursor, const QString &key, const QJsonValue &value,
                                        const DeltaTextStyles &styles) {
    if (!cursor.hasSelection())
        return;
    QTextDocument *document = cursor.document();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    struct Piece {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QJsonObject line = lineAttributes(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const QTextCharFormat old = fragment.charFormat();
            const QJsonObject changed = withAttribute(attributes(old), key, value);
            QTextCharFormat format;
            if (isEmbed(old)) {
                format = embedFormat(embedKey(old), embedValue(old), changed);
            } else {
                format = charFormat(changed, line, styles);
            }
            pieces.append({start, end - start, format});
        }
    }
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const Piece &piece : pieces) {
        edit.setPosition(piece.position);
        edit.setPosition(piece.position + piece.length, QTextCursor::KeepAnchor);
        edit.setCharFormat(piece.format);
    }
    edit.endEditBlock();
}

void DeltaTextDocument::formatLines(QTextCursor &cursor, const QString &key, const QJsonValue &value,
                                    const DeltaTextStyles &styles) {
    QTextDocument *document = cursor.document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QJsonObject attributes = withAttribute(lineAttributes(block), key, value);
        // A line is a quote, a list item or a code line, never two of them at once.
        if (!value.isUndefined() && !value.isNull() && value != QJsonValue(false)) {
            for (const QString &exclusive : {kBlockquote, kList, kCodeBlock}) {
                if (exclusive != key)
                    attributes.remove(exclusive);
            }
        }
        edit.setPosition(block.position());
        applyLine(edit, attributes, styles);
        restyleBlock(document, edit.block(), styles);
        if (block == last)
            break;
    }
    edit.endEditBlock();
}

void DeltaTextDocument::restyle(QTextDocument *document, const DeltaTextStyles &styles) {
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = blockFormat(lineAttributes(block), styles);
        if (block.textList())
            format.setObjectIndex(block.blockFormat().objectIndex());
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
        restyleBlock(document, block, styles);
    }
    edit.endEditBlock();
}

} // namespace kivo
