#pragma once

#include <QFont>

namespace kivo {

// The kit's font sizes in pixels and its weights.
struct TypeScale {
    int caption;     // tooltips, field errors
    int label;       // small buttons and tags
    int body;        // body text, buttons, fields
    int title;       // panel, list and dialog headers
    int dialogTitle; // the kit dialogs' title row
    int heading;     // page and overlay titles
    int display;     // large single headings

    QFont::Weight regular;
    QFont::Weight medium;
    QFont::Weight semiBold;
    QFont::Weight bold;
};

namespace tokens {
const TypeScale &type(); // of the current theme
} // namespace tokens

} // namespace kivo
