#pragma once

#include <QString>
#include <QTextDocument>

namespace kivo {

// A widget tooltip that shows `text` as the text it is: Qt reads a tooltip that looks like markup as rich
// text, and names, codes and titles from the server may look like markup. Empty stays empty (no tooltip).
inline QString plainToolTip(const QString &text) {
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

} // namespace kivo
