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

// The rented server's file manager: the kind icons' colours (the same in both themes: each marks a kind), the
// sizes of its texts in pixels, its dialogs, the drop overlay and the code editor.
struct FileManagerLook {
    QColor folder;             // amber
    QColor picture;            // blue, also the properties gear
    QColor script;             // the js brackets (yellow 800)
    QColor scriptLabel;        // their label (yellow 900)
    QColor shell;              // green
    QColor jar;                // orange
    QColor audio;              // purple
    QColor video;              // red
    QColor zip;                // teal
    QColor rar;                // deep purple
    QColor sevenZ;             // indigo
    QColor tarball;            // brown
    qreal kindLabelSize;       // the short label over an icon
    qreal jsonLabelSize;       // "{...}"
    qreal propertiesLabelSize; // "PROP"
    int rowTextSize;           // the list's texts
    int headerTextSize;        // the list's column titles, the upload rows' names
    int tileTextSize;          // the grid's names
    int rowDetailSize;         // the upload rows' byte counts and percentage
    int uploadTitleSize;       // the upload list's header
    int uploadEmptySize;       // its empty text
    CodeEditorPalette editor;
    int editorFontSize;  // the code editor's monospace text
    int optionTitleSize; // an upload choice's title
    qreal dropScrim;     // the black wash over the page while files are dragged in
};

namespace tokens {
const FileManagerLook &fileManager(); // of the current theme
} // namespace tokens

} // namespace kivo
