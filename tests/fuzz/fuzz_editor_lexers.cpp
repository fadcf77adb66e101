// A server file in the file editor: its name (the input's first line) picks the highlighting grammar, and the
// grammar's lexer styles the whole text (the rest), as the editor shows it.
#include "cloud_server/server_manage/files/editor/code_grammar.h"
#include "fuzz_support.h"

#include <QApplication>
#include <QHash>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <memory>

namespace {

// One editor per grammar, as the editor keeps its lexer while files of one kind open.
QsciScintilla *editorFor(kivo::cloud::CodeGrammar grammar) {
    static QHash<int, QsciScintilla *> editors;
    QsciScintilla *&editor = editors[int(grammar)];
    if (!editor) {
        editor = new QsciScintilla;
        editor->setUtf8(true);
        editor->setFolding(QsciScintilla::NoFoldStyle);
        editor->setWrapMode(QsciScintilla::WrapNone);
        editor->setLexer(kivo::cloud::CodeGrammars::createLexer(grammar, editor));
    }
    return editor;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = kivo::fuzz::bytes(data, size);
    const qsizetype newline = bytes.indexOf('\n');
    const QString name = QString::fromUtf8(newline < 0 ? bytes.left(16) : bytes.left(newline));
    const QString text = QString::fromUtf8(newline < 0 ? QByteArray() : bytes.mid(newline + 1));
    const kivo::cloud::CodeGrammar grammar = kivo::cloud::CodeGrammars::forFileName(name);
    (void)kivo::cloud::CodeGrammars::name(grammar);
    QsciScintilla *editor = editorFor(grammar);
    editor->setText(text);
    // Styles the whole text now, as painting it would.
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    (void)editor->text();
    return 0;
}
