#pragma once

#include "utils/shown_text.h"

#include <QString>
#include <QTextDocument>

namespace kivo {

// A widget tooltip that shows `text` as the text it is: Qt reads a tooltip that looks like markup as rich
// text, and names, codes and titles from the server may look like markup; their bidirectional controls show as
// their codes. Empty stays empty (no tooltip).
inline QString plainToolTip(const QString &text) {
    return text.isEmpty() ? QString()
                          : Qt::convertFromPlainText(ShownText::revealBidiControls(text), Qt::WhiteSpaceNoWrap);
}

} // namespace kivo
