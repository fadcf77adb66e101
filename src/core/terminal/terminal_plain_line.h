#pragma once

#include <QByteArray>
#include <QStringView>

struct VTermState;

namespace kivo {

// Plain console lines: printable ASCII and colour sequences (ESC [ <digits and semicolons> m, short enough for the
// input fence to hand on unchanged), the pen that starts in its default look back in it at the line's end (no
// colour sequence, or a reset last). A terminal can scroll many of them into place at once.

// The cells a plain line takes; -1 for any other line.
int terminalPlainWidth(QStringView line);
// A plain line and its line break, as bytes.
void appendPlainLine(QByteArray &out, QStringView line);
// Whether the pen the library writes and erases with is in its default look.
bool terminalPenIsDefault(const VTermState *state);

} // namespace kivo
