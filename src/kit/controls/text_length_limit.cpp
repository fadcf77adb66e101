#include "controls/text_length_limit.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace kivo {

namespace {

// The characters of the document, without the paragraph end it always holds.
int plainLength(const QTextDocument *document) { return qMax(0, document->characterCount() - 1); }

} // namespace

void limitTextLength(QPlainTextEdit *field, int maxLength) {
    QTextDocument *document = field->document();
    // Where the last change put its characters: what is over the limit is taken from there.
    auto lastInsert = std::make_shared<QPair<int, int>>(0, 0);
    QObject::connect(document, &QTextDocument::contentsChange, field, [lastInsert](int position, int, int added) {
        *lastInsert = {position, added};
    });
    QObject::connect(document, &QTextDocument::contentsChanged, field, [field, maxLength, lastInsert] {
        QTextDocument *doc = field->document();
        const int excess = plainLength(doc) - maxLength;
        if (excess <= 0)
            return;
        const int length = plainLength(doc);
        const int end = qBound(0, lastInsert->first + lastInsert->second, length);
        int start = end - excess;
        int stop = end;
        if (start < lastInsert->first) {
            // More over the limit than the change put in (a whole text set from code): cut the end.
            start = maxLength;
            stop = length;
        }
        // Never keep half of a surrogate pair.
        const QString text = doc->toPlainText();
        if (start > 0 && start < text.size() && text.at(start - 1).isHighSurrogate())
            --start;
        QTextCursor cut(doc);
        // One step with the insertion for undo: undoing brings back the text before it.
        cut.joinPreviousEditBlock();
        cut.setPosition(start);
        cut.setPosition(stop, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        cut.endEditBlock();
    });
}

} // namespace kivo
