#include "utils/shown_text.h"

#include <algorithm>

namespace kivo {

bool ShownText::isBidiControl(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString ShownText::codeOf(QChar c) {
    return QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

QString ShownText::revealBidiControls(const QString &text) {
    if (std::none_of(text.cbegin(), text.cend(), isBidiControl))
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (const QChar c : text)
        shown += isBidiControl(c) ? codeOf(c) : QString(c);
    return shown;
}

} // namespace kivo
