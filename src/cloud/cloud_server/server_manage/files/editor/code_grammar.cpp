#include "cloud_server/server_manage/files/editor/code_grammar.h"

#include "cloud_server/server_manage/files/editor/c_family_lexer.h"
#include "theme/tokens/file_manager_look.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexeryaml.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace kivo::cloud {

namespace {

const char *const kDartKeywords =
    "abstract as assert async await break case catch class const continue covariant default deferred do dynamic "
    "else enum export extends extension external factory false final finally for Function get hide if implements "
    "import in interface is late library mixin new null on operator part required rethrow return sealed set show "
    "static super switch sync this throw true try typedef var void when while with yield";
const char *const kGoKeywords =
    "break case chan const continue default defer else fallthrough for func go goto if import interface map "
    "package range return select struct switch type var true false nil iota bool byte complex64 complex128 error "
    "float32 float64 int int8 int16 int32 int64 rune string uint uint8 uint16 uint32 uint64 uintptr any";

enum class StyleRole { text, keyword, string, title, comment };

// Sorts a lexer's style by its own description, so one table serves every grammar.
StyleRole roleOf(CodeGrammar grammar, const QString &description) {
    const QString d = description.toLower();
    // YAML's keys are its identifiers, and its anchors and references its variables.
    if (grammar == CodeGrammar::yaml) {
        if (d == QLatin1String("identifier") || d.contains(QLatin1String("reference")) ||
            d.contains(QLatin1String("text block")))
            return StyleRole::string;
        if (d.contains(QLatin1String("document delimiter")))
            return StyleRole::keyword;
    }
    if (d.contains(QLatin1String("comment")) || d.contains(QLatin1String("preprocessor")) ||
        d.contains(QLatin1String("documentation")) || d.contains(QLatin1String("doc ")))
        return StyleRole::comment;
    if (d.contains(QLatin1String("class name")) || d.contains(QLatin1String("function")) ||
        d.contains(QLatin1String("type")) || d.contains(QLatin1String("decorator")))
        return StyleRole::title;
    if (d.contains(QLatin1String("string")) || d.contains(QLatin1String("character")) ||
        d.contains(QLatin1String("attribute")) || d.contains(QLatin1String("property")) ||
        d.contains(QLatin1String("variable")) || d.contains(QLatin1String("parameter")) ||
        d.contains(QLatin1String("here document")) || d.contains(QLatin1String("backtick")) ||
        d.contains(QLatin1String("regular expression")) || d.contains(QLatin1String("symbol")) ||
        d.contains(QLatin1String("scalar")) || d.contains(QLatin1String("expansion")) || d == QLatin1String("key") ||
        d.contains(QLatin1String("identifier inside")))
        return StyleRole::string;
    if (d.contains(QLatin1String("keyword")) || d.contains(QLatin1String("tag")) ||
        d.contains(QLatin1String("selector")) || d.contains(QLatin1String("section")) ||
        d.contains(QLatin1String("literal")) || d.contains(QLatin1String("directive")) ||
        d.contains(QLatin1String("at-rule")) || d.contains(QLatin1String("iri")))
        return StyleRole::keyword;
    return StyleRole::text;
}

QsciLexer *bareLexer(CodeGrammar grammar, QObject *parent) {
    switch (grammar) {
    case CodeGrammar::javascript:
        return new QsciLexerJavaScript(parent);
    case CodeGrammar::python:
        return new QsciLexerPython(parent);
    case CodeGrammar::go:
        return new CFamilyLexer("Go", kGoKeywords, parent);
    case CodeGrammar::java:
        return new QsciLexerJava(parent);
    case CodeGrammar::php:
        // The HTML lexer carries PHP's own states from "<?php" on.
        return new QsciLexerHTML(parent);
    case CodeGrammar::bash:
        return new QsciLexerBash(parent);
    case CodeGrammar::yaml:
        return new QsciLexerYAML(parent);
    case CodeGrammar::json:
        return new QsciLexerJSON(parent);
    case CodeGrammar::css:
        return new QsciLexerCSS(parent);
    case CodeGrammar::dart:
        break;
    }
    return new CFamilyLexer("Dart", kDartKeywords, parent);
}

} // namespace

CodeGrammar CodeGrammars::forFileName(const QString &fileName) {
    static const QHash<QString, CodeGrammar> byExtension = {
        {QStringLiteral("dart"), CodeGrammar::dart}, {QStringLiteral("js"), CodeGrammar::javascript},
        {QStringLiteral("py"), CodeGrammar::python}, {QStringLiteral("go"), CodeGrammar::go},
        {QStringLiteral("java"), CodeGrammar::java}, {QStringLiteral("php"), CodeGrammar::php},
        {QStringLiteral("sh"), CodeGrammar::bash},   {QStringLiteral("bash"), CodeGrammar::bash},
        {QStringLiteral("yaml"), CodeGrammar::yaml}, {QStringLiteral("yml"), CodeGrammar::yaml},
        {QStringLiteral("json"), CodeGrammar::json}, {QStringLiteral("css"), CodeGrammar::css},
    };
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    return byExtension.value(extension, CodeGrammar::dart);
}

QString CodeGrammars::name(CodeGrammar grammar) {
    switch (grammar) {
    case CodeGrammar::dart:
        return QStringLiteral("dart");
    case CodeGrammar::javascript:
        return QStringLiteral("javascript");
    case CodeGrammar::python:
        return QStringLiteral("python");
    case CodeGrammar::go:
        return QStringLiteral("go");
    case CodeGrammar::java:
        return QStringLiteral("java");
    case CodeGrammar::php:
        return QStringLiteral("php");
    case CodeGrammar::bash:
        return QStringLiteral("bash");
    case CodeGrammar::yaml:
        return QStringLiteral("yaml");
    case CodeGrammar::json:
        return QStringLiteral("json");
    case CodeGrammar::css:
        return QStringLiteral("css");
    }
    return QString();
}

QFont CodeGrammars::editorFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(tokens::fileManager().editorFontSize * 72.0 / dpi);
    return font;
}

QsciLexer *CodeGrammars::createLexer(CodeGrammar grammar, QObject *parent) {
    QsciLexer *lexer = bareLexer(grammar, parent);
    const CodeEditorPalette &colors = tokens::fileManager().editor;
    const QFont font = editorFont();
    lexer->setDefaultFont(font);
    lexer->setDefaultColor(colors.text);
    lexer->setDefaultPaper(colors.background);
    lexer->setFont(font, -1);
    lexer->setColor(colors.text, -1);
    lexer->setPaper(colors.background, -1);
    for (int style = 0; style < 128; ++style) {
        const QString description = lexer->description(style);
        if (description.isEmpty())
            continue;
        QFont styled = font;
        QColor color = colors.text;
        switch (roleOf(grammar, description)) {
        case StyleRole::keyword:
            color = colors.keyword;
            styled.setBold(true);
            break;
        case StyleRole::string:
            color = colors.string;
            break;
        case StyleRole::title:
            color = colors.string;
            styled.setBold(true);
            break;
        case StyleRole::comment:
            color = colors.comment;
            break;
        case StyleRole::text:
            break;
        }
        lexer->setColor(color, style);
        lexer->setFont(styled, style);
        lexer->setPaper(colors.background, style);
    }
    return lexer;
}

} // namespace kivo::cloud
