#pragma once

#include <QColor>

namespace kivo {

// The code editor's highlighting: one dark palette in both themes, so a file reads the same in either.
struct CodeEditorPalette {
    QColor text;
    QColor background;
    QColor keyword; // keywords, tags, literals, sections and links
    QColor string;  // strings, attributes, symbols, variables, titles, names and types
    QColor comment; // comments, quotes, deletions and meta text
    QColor selection;
};

// The rented server's file manager: its dialogs, the drop overlay and the code editor.
struct FileManagerLook {
    CodeEditorPalette editor;
    int editorFontSize;  // the code editor's monospace text
    int optionTitleSize; // an upload choice's title
    qreal dropScrim;     // the black wash over the page while files are dragged in
};

namespace tokens {
const FileManagerLook &fileManager(); // of the current theme
} // namespace tokens

} // namespace kivo
