// A rich-text (Delta) document as stored in a message, and its trip through the editor's text document.
#include "fuzz_support.h"
#include "utils/delta/delta_text_document.h"
#include "utils/delta/picture_address.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(kivo::fuzz::bytes(data, size));
    const auto delta = kivo::DeltaDocument::fromJsonText(text);
    (void)kivo::DeltaDocument::isDocument(text);
    (void)kivo::PictureAddress::resolve(text, false);
    if (!delta)
        return 0;
    QTextDocument document;
    kivo::DeltaTextDocument::write(*delta, &document);
    const kivo::DeltaDocument back = kivo::DeltaTextDocument::read(&document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    kivo::DeltaTextDocument::insert(back, cursor);
    cursor.select(QTextCursor::Document);
    (void)kivo::DeltaTextDocument::readSelection(cursor);
    return 0;
}
