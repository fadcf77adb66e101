#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kivo {

// Stands between a server's console bytes and the emulator library, which has faults of its own on some input
// (the .cpp names each one). It hands the library only what it handles: bounded pieces, each ending on a
// character boundary; control sequences that are complete, within the library's limits and meaningful; no
// strings (titles and requests); no NUL or DEL bytes; only whole characters, none of them a C1 control. Everything a
// console normally sends passes unchanged, a cursor restore with a bound after it. State is carried across feeds, so a
// sequence may be split anywhere; each byte is looked at once and nothing is allocated.
class TerminalInputFence {
public:
    // The largest piece handed on at once: the library keeps a run of text on the stack, four bytes a byte.
    static constexpr std::size_t kPieceBytes = 16 * 1024;
    // The library keeps at most this many parameters of a control sequence.
    static constexpr int kMaxParameters = 16;
    // A held sequence longer than this is nothing a console sends and is dropped whole.
    static constexpr std::size_t kMaxSequenceBytes = 96;
    // The library reads a parameter into a long without a bound; a longer one is dropped with its sequence.
    static constexpr int kMaxParameterDigits = 9;

    // sink(const char *bytes, std::size_t size) receives the safe output, in order, in pieces of at most
    // kPieceBytes. A character split at the end of the input is held until the next feed.
    template <typename Sink> void feed(const char *bytes, std::size_t size, Sink &&sink) {
        std::size_t i = 0;
        while (i < size) {
            if (m_state == State::Ground && m_characterNeeds == 0) {
                // Printable ASCII between sequences passes unchanged, so a run of it is copied at once; the room
                // left ends the run where a byte at a time would have ended the piece.
                const std::size_t room = m_out.size() - kMaxUnitBytes - m_outSize;
                std::size_t run = 0;
                while (run < room && i + run < size && isPrintableAscii(bytes[i + run])) {
                    ++run;
                }
                if (run > 0) {
                    std::memcpy(m_out.data() + m_outSize, bytes + i, run);
                    m_outSize += run;
                    m_canRepeat = true;
                    m_wideMarks = 0;
                    i += run;
                    continue;
                }
                // So is a colour sequence that is whole in this input: the steps would hand it on unchanged.
                const std::size_t colour = colourSequence(bytes + i, size - i);
                if (colour > 0 && colour <= room) {
                    std::memcpy(m_out.data() + m_outSize, bytes + i, colour);
                    m_outSize += colour;
                    i += colour;
                    continue;
                }
            }
            step(static_cast<unsigned char>(bytes[i++]));
            if (m_outSize + kMaxUnitBytes > m_out.size()) {
                sink(m_out.data(), m_outSize);
                m_outSize = 0;
            }
        }
        if (m_outSize > 0) {
            sink(m_out.data(), m_outSize);
            m_outSize = 0;
        }
    }

    // Forgets everything held, as after the library was reset.
    void reset();

    // Nothing is held: the library has seen every sequence whole and is back among plain text.
    bool idle() const { return m_state == State::Ground && m_characterNeeds == 0 && m_characterSize == 0; }
    // Whether scroll margins (top and bottom, or left and right) may have been handed on since the last reset: a
    // caller that relies on the whole screen scrolling asks first.
    bool scrollMarginsSet() const { return m_topBottomMarginsSet || m_sideMarginsOn; }
    // The caller set the library's margins back to the whole screen itself.
    void scrollMarginsReset() {
        m_topBottomMarginsSet = false;
        m_sideMarginsOn = false;
    }

private:
    enum class State : std::uint8_t { Ground, Escape, EscapeIntermediate, EscapeIgnore, Csi, CsiIgnore, String };
    // The most bytes one step emits: a held sequence plus its final byte.
    static constexpr std::size_t kMaxUnitBytes = kMaxSequenceBytes + 8;

    static bool isPrintableAscii(char byte) { return byte >= 0x20 && byte < 0x7F; }
    // The length of "ESC [ <digits and semicolons> m" at the start of the bytes, short enough and with few enough
    // parameters that every step keeps it whole; 0 for anything else.
    static std::size_t colourSequence(const char *bytes, std::size_t size) {
        constexpr std::size_t kMaxBytes = 32;
        static_assert(kMaxBytes <= kMaxSequenceBytes);
        if (size < 3 || bytes[0] != '\x1b' || bytes[1] != '[') {
            return 0;
        }
        int separators = 0;
        int digits = 0;
        for (std::size_t j = 2; j < size && j < kMaxBytes; ++j) {
            const char byte = bytes[j];
            if (byte == 'm') {
                return j + 1;
            }
            if (byte == ';' && ++separators < kMaxParameters) {
                digits = 0;
                continue;
            }
            if (byte < '0' || byte > '9' || ++digits > kMaxParameterDigits) {
                return 0;
            }
        }
        return 0;
    }
    void step(unsigned char byte);
    void ground(unsigned char byte);
    void escape(unsigned char byte);
    void escapeIntermediate(unsigned char byte);
    void csi(unsigned char byte);
    void ignore(unsigned char byte, unsigned char firstFinal);
    bool control(unsigned char byte);
    void string(unsigned char byte);
    // Hands on the character gathered so far: whole, dropped when it is a C1 control, or the replacement
    // character when it was cut.
    void flushCharacter();
    void putReplacement();
    bool hold(unsigned char byte);
    void put(unsigned char byte) { m_out[m_outSize++] = char(byte); }
    template <std::size_t N> void putBytes(const unsigned char (&bytes)[N]) {
        for (const unsigned char byte : bytes) {
            put(byte);
        }
    }
    void putHeld();
    void noteMargins(unsigned char final);
    bool heldParameter(int value) const;
    void dropHeld() { m_heldSize = 0; }

    std::array<char, kPieceBytes> m_out{};
    std::size_t m_outSize = 0;
    std::array<char, kMaxSequenceBytes> m_held{};
    std::size_t m_heldSize = 0;
    std::array<unsigned char, 4> m_character{};
    int m_characterSize = 0;
    int m_characterNeeds = 0;
    State m_state = State::Ground;
    int m_parameters = 1; // of the held control sequence
    int m_intermediates = 0;
    int m_leaders = 0;
    bool m_parameterSeen = false;
    bool m_skippingParameters = false;
    int m_parameterDigits = 0; // of the parameter being held
    bool m_canRepeat = false;  // the last character printed is one the library can repeat
    int m_wideMarks = 0;       // two-column combining marks handed on since a character that starts a glyph
    bool m_topBottomMarginsSet = false;
    bool m_sideMarginsOn = false; // left and right margins apply while their mode is on
};

} // namespace kivo
