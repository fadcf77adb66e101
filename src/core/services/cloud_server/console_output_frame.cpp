#include "services/cloud_server/console_output_frame.h"

#include <QChar>

#include <algorithm>

namespace kivo {

namespace {

class FrameCursor {
public:
    explicit FrameCursor(QStringView frame) : m_at(frame.utf16()), m_end(frame.utf16() + frame.size()) {}

    bool atEnd() const { return m_at == m_end; }

    // JSON's white space: nothing else counts between tokens.
    void skipSpace() {
        while (m_at != m_end && (*m_at == u' ' || *m_at == u'\t' || *m_at == u'\n' || *m_at == u'\r'))
            ++m_at;
    }

    // The token `text` after any white space; nothing is escaped in it.
    bool take(QStringView text) {
        skipSpace();
        if (m_end - m_at < text.size() || QStringView(m_at, text.size()) != text)
            return false;
        m_at += text.size();
        return true;
    }

    // The text of a JSON string after any white space, its quotes included.
    std::optional<QString> takeString() {
        skipSpace();
        if (m_at == m_end || *m_at != u'"')
            return std::nullopt;
        ++m_at;
        // Written in place: the text is never longer than the frame it comes from.
        QString out(m_end - m_at, Qt::Uninitialized);
        char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
        char16_t *write = begin;
        while (true) {
            const char16_t *run = m_at;
            while (m_at != m_end && isPlain(*m_at))
                ++m_at;
            write = std::copy(run, m_at, write);
            if (m_at == m_end)
                return std::nullopt;
            const char16_t c = *m_at;
            if (c == u'"') {
                ++m_at;
                out.truncate(write - begin);
                return out;
            }
            if (c == u'\\') {
                if (!takeEscape(write))
                    return std::nullopt;
                continue;
            }
            if (QChar::isHighSurrogate(c) && m_end - m_at >= 2 && QChar::isLowSurrogate(m_at[1])) {
                *write++ = m_at[0];
                *write++ = m_at[1];
                m_at += 2;
                continue;
            }
            // A raw control character or a lone surrogate: the full reader decides.
            return std::nullopt;
        }
    }

private:
    static bool isPlain(char16_t c) { return c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c); }

    static int hexValue(char16_t c) {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    // The four hex digits after "\u".
    std::optional<char16_t> takeUnit() {
        if (m_end - m_at < 4)
            return std::nullopt;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_at[i]);
            if (digit < 0)
                return std::nullopt;
            unit = unit * 16 + digit;
        }
        m_at += 4;
        return char16_t(unit);
    }

    // At a backslash; writes what it stands for, never more units than it takes.
    bool takeEscape(char16_t *&write) {
        ++m_at;
        if (m_at == m_end)
            return false;
        const char16_t c = *m_at++;
        switch (c) {
        case u'"':
        case u'\\':
        case u'/':
            *write++ = c;
            return true;
        case u'b':
            *write++ = u'\b';
            return true;
        case u'f':
            *write++ = u'\f';
            return true;
        case u'n':
            *write++ = u'\n';
            return true;
        case u'r':
            *write++ = u'\r';
            return true;
        case u't':
            *write++ = u'\t';
            return true;
        case u'u':
            break;
        default:
            return false;
        }
        const std::optional<char16_t> unit = takeUnit();
        if (!unit)
            return false;
        if (!QChar::isSurrogate(*unit)) {
            *write++ = *unit;
            return true;
        }
        // Only a whole pair is read here.
        if (!QChar::isHighSurrogate(*unit) || m_end - m_at < 2 || m_at[0] != u'\\' || m_at[1] != u'u')
            return false;
        m_at += 2;
        const std::optional<char16_t> low = takeUnit();
        if (!low || !QChar::isLowSurrogate(*low))
            return false;
        *write++ = *unit;
        *write++ = *low;
        return true;
    }

    const char16_t *m_at;
    const char16_t *m_end;
};

} // namespace

std::optional<QString> consoleOutputLine(QStringView frame) {
    FrameCursor cursor(frame);
    if (!cursor.take(u"{"))
        return std::nullopt;
    bool event = false;
    std::optional<QString> line;
    // The two keys once each, in either order: daemons and their libraries differ.
    for (int member = 0; member < 2; ++member) {
        if (member == 1 && !cursor.take(u","))
            return std::nullopt;
        if (!event && cursor.take(u"\"event\"")) {
            if (!cursor.take(u":") || !cursor.take(u"\"console output\""))
                return std::nullopt;
            event = true;
        } else if (!line && cursor.take(u"\"args\"")) {
            if (!cursor.take(u":") || !cursor.take(u"["))
                return std::nullopt;
            line = cursor.takeString();
            if (!line || !cursor.take(u"]"))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!cursor.take(u"}"))
        return std::nullopt;
    cursor.skipSpace();
    if (!cursor.atEnd())
        return std::nullopt;
    return line;
}

} // namespace kivo
