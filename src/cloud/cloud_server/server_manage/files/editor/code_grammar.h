#pragma once

#include <QFont>
#include <QString>

class QObject;
class QsciLexer;

namespace kivo::cloud {

// The highlighting grammars of the file editor, chosen by a file's extension.
enum class CodeGrammar { dart, javascript, python, go, java, php, bash, yaml, json, css };

class CodeGrammars {
public:
    // The text after the name's last "." (the whole name without one), lower-cased; anything unknown is dart.
    static CodeGrammar forFileName(const QString &fileName);
    static QString name(CodeGrammar grammar);
    // The editor's monospace font at its pixel size (the editor component reads point sizes).
    static QFont editorFont();
    // A lexer of the grammar in the editor's fixed dark colours and monospace font.
    static QsciLexer *createLexer(CodeGrammar grammar, QObject *parent);
};

} // namespace kivo::cloud
