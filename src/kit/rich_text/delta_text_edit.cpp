#include "rich_text/delta_text_edit.h"

#include "theme/rich_text_styles.h"
#include "theme/theme_helper.h"
#include "utils/delta/delta_text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace kivo {

namespace {
const QString kDeltaMime = QStringLiteral("application/x-kivo-delta");
const QString kBlockquote = QStringLiteral("blockquote");
} // namespace

DeltaTextEdit::DeltaTextEdit(const DeltaTextStyles *styles, QWidget *parent) : QTextEdit(parent), m_styles(styles) {
    // Borderless on the box that holds it; Delta documents only, no pasted HTML.
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; }"));
    viewport()->setCursor(Qt::IBeamCursor);
    // Tab leaves the editor as it leaves every other field; messages hold no tab characters.
    setTabChangesFocus(true);
}

bool DeltaTextEdit::isLineAttribute(const QString &key) { return key == kBlockquote; }

void DeltaTextEdit::applyAttribute(const QString &key, const QJsonValue &value) {
    QTextCursor cursor = textCursor();
    if (isLineAttribute(key)) {
        DeltaTextDocument::formatLines(cursor, key, value, *m_styles);
    } else if (cursor.hasSelection()) {
        DeltaTextDocument::formatSelection(cursor, key, value, *m_styles);
    } else {
        // Without a selection the attribute applies to what is typed next.
        QJsonObject attributes = DeltaTextDocument::attributes(currentCharFormat());
        if (value.isUndefined())
            attributes.remove(key);
        else
            attributes.insert(key, value);
        setCurrentCharFormat(
            DeltaTextDocument::charFormat(attributes, DeltaTextDocument::lineAttributes(cursor.block()), *m_styles));
    }
}

QJsonValue DeltaTextEdit::attributeAt(const QString &key) const {
    if (isLineAttribute(key))
        return DeltaTextDocument::lineAttributes(textCursor().block()).value(key);
    return DeltaTextDocument::attributes(currentCharFormat()).value(key);
}

void DeltaTextEdit::applyTextTheme() {
    const RichTextStyles theme = ThemeHelper::getQuillEditorStyles();
    QFont font = theme.paragraph.font();
    font.setPixelSize(15);
    document()->setDefaultFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, theme.paragraph.color);
    colours.setColor(QPalette::PlaceholderText, theme.placeholder.color);
    setPalette(colours);
}

void DeltaTextEdit::insertEmbed(const QString &key, const QJsonValue &value) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursor.selectionEnd());
    DeltaDocument embed;
    embed.insertEmbed(key, value);
    embed.insert(QStringLiteral("\n"));
    DeltaTextDocument::insert(embed, cursor, *m_styles);
    setTextCursor(cursor);
}

QMimeData *DeltaTextEdit::createMimeDataFromSelection() const {
    QMimeData *mime = QTextEdit::createMimeDataFromSelection();
    mime->setData(kDeltaMime, DeltaTextDocument::readSelection(textCursor()).toJsonText().toUtf8());
    return mime;
}

bool DeltaTextEdit::canInsertFromMimeData(const QMimeData *source) const {
    return source->hasFormat(kDeltaMime) || source->hasText() || (m_pastePicture && source->hasImage());
}

void DeltaTextEdit::insertFromMimeData(const QMimeData *source) {
    QTextCursor cursor = textCursor();
    if (source->hasFormat(kDeltaMime)) {
        if (auto delta = DeltaDocument::fromJsonText(QString::fromUtf8(source->data(kDeltaMime)))) {
            DeltaTextDocument::insert(*delta, cursor, *m_styles);
            setTextCursor(cursor);
            return;
        }
    }
    // Text wins over a picture: office programs put a picture of the copied text beside it.
    if (m_pastePicture && source->hasImage() && source->text().isEmpty()) {
        const QString address = m_pastePicture(qvariant_cast<QImage>(source->imageData()));
        if (!address.isEmpty())
            insertEmbed(QStringLiteral("image"), address);
        return;
    }
    cursor.insertText(source->text());
    setTextCursor(cursor);
}

void DeltaTextEdit::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)) {
        textCursor().insertBlock();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void DeltaTextEdit::paintEvent(QPaintEvent *event) {
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    const QPointF scroll(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (!DeltaTextDocument::lineAttributes(block).value(kBlockquote).toBool())
            continue;
        const QRectF box = document()->documentLayout()->blockBoundingRect(block).translated(scroll);
        const qreal left = document()->documentMargin();
        painter.fillRect(QRectF(left, box.top() + block.blockFormat().topMargin(), m_styles->quoteBorderWidth,
                                box.height() - block.blockFormat().topMargin() - block.blockFormat().bottomMargin()),
                         m_styles->quoteBorderColor);
    }
}

} // namespace kivo
