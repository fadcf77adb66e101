#pragma once

#include <QChar>
#include <QString>

namespace kivo {

// Text from a server or another user as it is shown where reordering it would mislead.
class ShownText {
public:
    // The characters that change the direction of the text around them: LRM, RLM, ALM, the embeddings,
    // overrides and isolates, and their ends.
    static bool isBidiControl(QChar c);
    // Each bidirectional control written as its code ("<U+202E>"), so a text cannot reorder itself into
    // another text.
    static QString revealBidiControls(const QString &text);
    // The code `revealBidiControls` writes for one control.
    static QString codeOf(QChar c);
};

} // namespace kivo
