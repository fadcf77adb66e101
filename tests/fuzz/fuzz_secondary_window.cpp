// The command line of a secondary window: "multi_window", an id and a JSON text, as any program may start it.
// The input's NUL bytes split it into arguments.
#include "app/secondary_window.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QStringList arguments{QStringLiteral("multi_window")};
    for (const QByteArray &part : kivo::fuzz::bytes(data, size).split('\0'))
        arguments.append(QString::fromUtf8(part));
    if (const auto window = kivo::SecondaryWindow::fromArguments(arguments))
        (void)window->arguments.value(QStringLiteral("args2")).toString();
    return 0;
}
