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
    // What was there before the change: the change's own characters are what lies between the parts the two
    // texts share at their ends. The document's change range is no help here: an input method's commit reports
    // its whole block.
    auto before = std::make_shared<QString>(field->document()->toPlainText());
    QObject::connect(field->document(), &QTextDocument::contentsChanged, field, [field, maxLength, before] {
        QTextDocument *doc = field->document();
        const QString text = doc->toPlainText();
        const int excess = plainLength(doc) - maxLength;
        if (excess <= 0) {
            *before = text;
            return;
        }
        const qsizetype shared = qMin(before->size(), text.size());
        qsizetype suffix = 0;
        while (suffix < shared && before->at(before->size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
            ++suffix;
        qsizetype prefix = 0;
        while (prefix < shared - suffix && before->at(prefix) == text.at(prefix))
            ++prefix;
        const int end = int(text.size() - suffix);
        int start = end - excess;
        int stop = end;
        if (start < prefix) {
            // More over the limit than the change put in (a whole text set from code): cut the end.
            start = maxLength;
            stop = int(text.size());
        }
        // Never keep half of a surrogate pair.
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
