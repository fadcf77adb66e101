// A console frame as the console's quick reader of output lines reads it. Whatever line it finds must be the
// one the full JSON reader finds in the same frame; anything else is a fault.
#include "fuzz_support.h"
#include "services/cloud_server/console_output_frame.h"

#include <QJsonArray>
#include <QString>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = kivo::fuzz::bytes(data, size);
    // The first byte picks the text: the rest as UTF-8 (what a connection hands over), or as raw UTF-16 units,
    // lone surrogates included.
    const bool raw = !input.isEmpty() && (input.front() & 1);
    const QByteArray rest = input.mid(1);
    const QString frame =
        raw ? QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2) : QString::fromUtf8(rest);
    const std::optional<QString> line = kivo::consoleOutputLine(frame);
    if (!line)
        return 0;
    const auto message = kivo::fuzz::jsonObject(frame.toUtf8());
    const QJsonObject expected{{QStringLiteral("event"), QStringLiteral("console output")},
                               {QStringLiteral("args"), QJsonArray{*line}}};
    if (!message || *message != expected)
        std::abort();
    return 0;
}
