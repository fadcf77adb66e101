#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace kivo {

// The line of a console output frame in the form daemons write it, {"event":"console output","args":[<text>]} with
// the two keys in either order and any JSON white space between the tokens, read without building a document: it
// is most of what a busy console receives. Nothing for anything else, which the full JSON reader then reads and
// judges: other or repeated keys, a null or non-text argument, a raw control character, a surrogate escape
// without its pair.
// When there is a line, it is the one the full reader finds. Linear in the frame's length, nothing recursive.
std::optional<QString> consoleOutputLine(QStringView frame);

} // namespace kivo
