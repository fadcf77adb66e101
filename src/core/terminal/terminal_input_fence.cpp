#include "terminal/terminal_input_fence.h"

#include <algorithm>

// What the emulator library (libvterm 0.1.4) does wrong, and the rule here that keeps it from happening:
// - A run of text is decoded into an array on the stack, four bytes for each byte of the run, so one long
//   line overflows the stack: the output goes on in pieces of kPieceBytes, each ending on a whole character.
// - Parameters of a control sequence are stored without a bound, the 17th past the end of a 16-entry array:
//   parameters past the 16th are left out.
// - REP (CSI b) with nothing printed to repeat loops for ever, as the character it repeats is zero columns
//   wide: it passes only right after a printable ASCII character, whose width is known to be one.
// - A NUL, DEL or control character between the ESC and the backslash that end a DCS or OSC string makes it read
//   past the input's end, and a status request (DCS $ q) for some settings goes through a null pointer: strings
//   (DCS, OSC, SOS, PM, APC) never reach it. Nothing in them takes effect here anyway (titles are ignored and
//   answers dropped); control characters inside them still act, as they would. NUL and DEL are padding, which
//   it ignores, and are dropped everywhere; a control character after an ESC is handed on before that ESC.
// - After ESC and intermediate bytes it still takes '[' as the start of a control sequence, so "ESC + [ b" is a
//   REP the rule above never saw: such a sequence is dropped.
// - An ESC sequence with more intermediate bytes, or a control sequence with more intermediates or leader
//   bytes, than it keeps is dropped whole; so is a control sequence too long to be meant.
// - It reads a parameter's digits into a long without a bound, which overflows at 19 digits: a control sequence
//   with a parameter of more than kMaxParameterDigits digits is dropped whole.
// - It decodes a code point of the C1 range (U+0080 to U+009F) as text one column of -1 wide: the cursor steps left,
//   past column 0, and the next erase writes through a null cell. Such code points are controls with no meaning for
//   a console here and are dropped, as NUL and DEL are.
// - Its UTF-8 decoder keeps a cut character across the controls that cut it, so the continuation byte that comes
//   after them completes it: "C2, ESC [ K, 85" is U+0085 again. The library is therefore only handed whole
//   characters: a cut one and a stray byte go on as the replacement character it would show for them.
// - DECRC (ESC 8) puts the cursor back where DECSC left it without bounding it by the screen, which may have
//   shrunk since: text and erasing then index rows and line attributes past the screen's end. Each ESC 8 is
//   followed by SM without a mode, which does nothing but bound the cursor as every other control sequence does.
// - It counts U+302A to U+302F and U+3099 to U+309A as combining yet two columns wide, and adds the widths of the
//   marks that follow a character in one run of text: a glyph wider than the screen writes through a null cell
//   (one mark is enough on two columns, eighty on the usual 160). Only one such mark is handed on between two
//   characters that surely start a glyph of their own (ASCII, the common CJK, kana and Hangul blocks) or
//   controls; later ones are dropped. A glyph is then at most four columns wide, and the model never has fewer.
// A control sequence is handed on only once it is complete, so the library never sees half of one.

namespace kivo {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kDel = 0x7F;
constexpr int kMaxIntermediates = 3;
constexpr int kMaxLeaders = 3;
constexpr unsigned char kReplacement[] = {0xEF, 0xBF, 0xBD}; // U+FFFD
constexpr unsigned char kBoundCursor[] = {kEsc, '[', 'h'};

bool isPadding(unsigned char byte) { return byte == 0x00 || byte == kDel; }

char32_t decodeWhole(const std::array<unsigned char, 4> &bytes, int size) {
    if (size == 2) {
        return char32_t(bytes[0] & 0x1F) << 6 | char32_t(bytes[1] & 0x3F);
    }
    if (size == 3) {
        return char32_t(bytes[0] & 0x0F) << 12 | char32_t(bytes[1] & 0x3F) << 6 | char32_t(bytes[2] & 0x3F);
    }
    return char32_t(bytes[0] & 0x07) << 18 | char32_t(bytes[1] & 0x3F) << 12 | char32_t(bytes[2] & 0x3F) << 6 |
           char32_t(bytes[3] & 0x3F);
}

bool isWideMark(char32_t c) { return (c >= 0x302A && c <= 0x302F) || c == 0x3099 || c == 0x309A; }

// None of these is a combining mark to the library.
bool startsGlyph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3041 && c <= 0x3096) ||
           (c >= 0x30A1 && c <= 0x30FA) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF01 && c <= 0xFF60);
}

// After ESC: CSI, DCS, OSC, SOS, PM and APC.
bool startsSequence(unsigned char byte) {
    return byte == '[' || byte == 'P' || byte == ']' || byte == 'X' || byte == '^' || byte == '_';
}

} // namespace

void TerminalInputFence::reset() {
    m_outSize = 0;
    m_heldSize = 0;
    m_characterSize = 0;
    m_characterNeeds = 0;
    m_state = State::Ground;
    m_canRepeat = false;
    m_wideMarks = 0;
    scrollMarginsReset();
}

void TerminalInputFence::step(unsigned char byte) {
    switch (m_state) {
    case State::Ground:
        ground(byte);
        break;
    case State::Escape:
        escape(byte);
        break;
    case State::EscapeIntermediate:
        escapeIntermediate(byte);
        break;
    case State::EscapeIgnore:
        ignore(byte, 0x30);
        break;
    case State::Csi:
        csi(byte);
        break;
    case State::CsiIgnore:
        ignore(byte, 0x40);
        break;
    case State::String:
        string(byte);
        break;
    }
}

void TerminalInputFence::ground(unsigned char byte) {
    if (isPadding(byte)) {
        return;
    }
    if (byte < 0x80) {
        flushCharacter();
        if (byte == kEsc) {
            // Nothing is handed on yet, and an escape that comes to nothing leaves the library's glyph open: a mark
            // after it still widens that glyph.
            m_state = State::Escape;
            return;
        }
        m_wideMarks = 0;
        put(byte);
        if (byte >= 0x20) {
            m_canRepeat = true;
        }
        return;
    }
    m_canRepeat = false;
    if ((byte & 0xC0) == 0x80 && m_characterNeeds > 0) {
        m_character[size_t(m_characterSize++)] = byte;
        if (--m_characterNeeds == 0) {
            flushCharacter();
        }
        return;
    }
    flushCharacter();
    const int needs = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : 0;
    if (needs == 0) {
        putReplacement(); // a stray byte
        return;
    }
    m_character[0] = byte;
    m_characterSize = 1;
    m_characterNeeds = needs;
}

void TerminalInputFence::flushCharacter() {
    if (m_characterSize == 0) {
        return;
    }
    const bool cut = m_characterNeeds > 0;
    const bool c1 = m_characterSize == 2 && m_character[0] == 0xC2 && m_character[1] < 0xA0;
    if (cut) {
        putReplacement();
    } else if (!c1) {
        const char32_t c = decodeWhole(m_character, m_characterSize);
        if (isWideMark(c) && m_wideMarks++ > 0) {
            m_characterSize = 0;
            return;
        }
        if (startsGlyph(c)) {
            m_wideMarks = 0;
        }
        for (int i = 0; i < m_characterSize; ++i) {
            put(m_character[size_t(i)]);
        }
    }
    m_characterSize = 0;
    m_characterNeeds = 0;
}

void TerminalInputFence::putReplacement() { putBytes(kReplacement); }

bool TerminalInputFence::control(unsigned char byte) {
    if (isPadding(byte)) {
        return true;
    }
    if (byte == kEsc) {
        dropHeld();
        m_state = State::Escape;
        return true;
    }
    if (byte == kCan || byte == kSub) {
        dropHeld();
        put(byte);
        m_state = State::Ground;
        return true;
    }
    if (byte < 0x20) {
        // Acts at once, as inside a sequence it would; the held part follows later.
        put(byte);
        return true;
    }
    if (byte >= 0x80) {
        // Not part of any sequence: the held part goes, the byte is text again.
        dropHeld();
        m_state = State::Ground;
        ground(byte);
        return true;
    }
    return false;
}

bool TerminalInputFence::hold(unsigned char byte) {
    if (m_heldSize >= m_held.size()) {
        return false;
    }
    m_held[m_heldSize++] = char(byte);
    return true;
}

void TerminalInputFence::putHeld() {
    for (std::size_t i = 0; i < m_heldSize; ++i) {
        put(static_cast<unsigned char>(m_held[i]));
    }
    m_heldSize = 0;
}

void TerminalInputFence::escape(unsigned char byte) {
    // The ESC itself is not held in m_held; it goes out with the byte that says what it starts.
    if (control(byte)) {
        return;
    }
    if (byte == '[') {
        m_heldSize = 0;
        hold(kEsc);
        hold(byte);
        m_parameters = 1;
        m_intermediates = 0;
        m_leaders = 0;
        m_parameterSeen = false;
        m_skippingParameters = false;
        m_parameterDigits = 0;
        m_state = State::Csi;
        return;
    }
    if (byte >= 0x20 && byte < 0x30) {
        m_heldSize = 0;
        hold(kEsc);
        hold(byte);
        m_intermediates = 1;
        m_state = State::EscapeIntermediate;
        return;
    }
    if (startsSequence(byte)) {
        m_state = State::String;
        return;
    }
    put(kEsc);
    put(byte);
    if (byte == 'c') {
        m_canRepeat = false; // a full reset
    } else if (byte == '8') {
        putBytes(kBoundCursor);
    }
    m_state = State::Ground;
}

void TerminalInputFence::escapeIntermediate(unsigned char byte) {
    if (control(byte)) {
        return;
    }
    if (byte < 0x30) {
        if (++m_intermediates > kMaxIntermediates) {
            dropHeld();
            m_state = State::EscapeIgnore;
            return;
        }
        hold(byte);
        return;
    }
    m_state = State::Ground;
    if (startsSequence(byte)) {
        // The library starts a control sequence or a string here, intermediates or not; it means nothing.
        dropHeld();
        return;
    }
    putHeld();
    put(byte);
}

void TerminalInputFence::csi(unsigned char byte) {
    if (control(byte)) {
        return;
    }
    bool kept = true;
    if (byte >= 0x40) {
        // The final byte.
        const bool repeat = byte == 'b' && m_leaders == 0 && m_intermediates == 0;
        if (repeat && !m_canRepeat) {
            dropHeld();
        } else {
            noteMargins(byte);
            putHeld();
            put(byte);
        }
        m_state = State::Ground;
        return;
    }
    if (byte < 0x30) {
        kept = ++m_intermediates <= kMaxIntermediates && hold(byte);
    } else if (m_intermediates > 0) {
        kept = false; // a parameter after an intermediate byte means nothing
    } else if (byte >= 0x3C) {
        kept = !m_parameterSeen && ++m_leaders <= kMaxLeaders && hold(byte);
    } else if (byte == ';' || byte == ':') {
        m_parameterSeen = true;
        if (m_parameters == kMaxParameters) {
            m_skippingParameters = true;
        }
        if (!m_skippingParameters) {
            ++m_parameters;
            m_parameterDigits = 0;
            kept = hold(byte);
        }
    } else {
        m_parameterSeen = true;
        if (!m_skippingParameters) {
            kept = ++m_parameterDigits <= kMaxParameterDigits && hold(byte);
        }
    }
    if (!kept) {
        dropHeld();
        m_state = State::CsiIgnore;
    }
}

void TerminalInputFence::noteMargins(unsigned char final) {
    if (m_intermediates > 0) {
        return;
    }
    // DECSTBM without parameters is the whole screen again; with any it may be less. Left and right margins
    // apply while their mode (DECLRMM, private mode 69) is on.
    if (final == 'r' && m_leaders == 0) {
        m_topBottomMarginsSet = m_heldSize > 2;
    } else if ((final == 'h' || final == 'l') && m_leaders > 0 && heldParameter(69)) {
        m_sideMarginsOn = final == 'h';
    }
}

bool TerminalInputFence::heldParameter(int value) const {
    // The held bytes are ESC, '[', the leaders, then digits and separators.
    int current = 0;
    bool digits = false;
    for (std::size_t i = 2; i <= m_heldSize; ++i) {
        const char byte = i < m_heldSize ? m_held[i] : ';';
        if (byte >= '0' && byte <= '9') {
            current = std::min(current * 10 + (byte - '0'), 100000);
            digits = true;
        } else if (byte == ';' || byte == ':') {
            if (digits && current == value) {
                return true;
            }
            current = 0;
            digits = false;
        }
    }
    return false;
}

void TerminalInputFence::ignore(unsigned char byte, unsigned char firstFinal) {
    if (control(byte)) {
        return;
    }
    if (byte >= firstFinal) {
        m_state = State::Ground;
    }
}

void TerminalInputFence::string(unsigned char byte) {
    if (isPadding(byte)) {
        return;
    }
    if (byte == kEsc) {
        m_state = State::Escape; // ESC \ ends the string, anything else leaves it
        return;
    }
    if (byte == kBel || byte == kCan || byte == kSub) {
        m_state = State::Ground;
        return;
    }
    if (byte < 0x20) {
        put(byte); // acts inside a string too
    }
}

} // namespace kivo
