#include "terminal/terminal_plain_line.h"

#include <vterm.h>

namespace kivo {

int terminalPlainWidth(QStringView line) {
    const char16_t *c = line.utf16();
    const char16_t *const end = c + line.size();
    int width = 0;
    bool plainPen = true;
    while (c != end) {
        if (*c >= 0x20 && *c < 0x7F) {
            ++width;
            ++c;
            continue;
        }
        constexpr qsizetype kMaxColourUnits = 32;
        if (*c != 0x1B || end - c < 3 || c[1] != u'[') {
            return -1;
        }
        const char16_t *p = c + 2;
        bool reset = true;
        while (p != end && p - c < kMaxColourUnits && ((*p >= u'0' && *p <= u'9') || *p == u';')) {
            reset = reset && (*p == u'0' || *p == u';');
            ++p;
        }
        if (p == end || *p != u'm') {
            return -1;
        }
        plainPen = reset;
        c = p + 1;
    }
    return plainPen ? width : -1;
}

void appendPlainLine(QByteArray &out, QStringView line) {
    const qsizetype start = out.size();
    out.resize(start + line.size() + 2);
    char *write = out.data() + start;
    for (const QChar c : line) {
        *write++ = char(c.unicode());
    }
    *write++ = '\r';
    *write = '\n';
}

bool terminalPenIsDefault(const VTermState *state) {
    VTermValue value{};
    for (const VTermAttr flag : {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE,
                                 VTERM_ATTR_STRIKE, VTERM_ATTR_UNDERLINE, VTERM_ATTR_FONT}) {
        value = {};
        vterm_state_get_penattr(state, flag, &value);
        // The booleans and numbers share the value's first bytes; zero is off for both.
        if (value.number != 0) {
            return false;
        }
    }
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
    if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) {
        return false;
    }
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
    return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

} // namespace kivo
