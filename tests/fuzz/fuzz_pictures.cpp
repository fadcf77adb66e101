// A picture named by the server or another user (avatars, game icons, message pictures), bitmap or SVG, as the
// loader keeps it and as a view gets it at the size it asks (none: the picture's own size) and covering the box it
// is shown in. The first byte says whether the address promised SVG and picks the sizes; the rest is the
// downloaded bytes.
#include "fuzz_support.h"
#include "images/image_loader.h"

#include <QGuiApplication>
#include <QSize>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    static const QSize sizes[] = {QSize(), QSize(56, 56), QSize(360, 120), QSize(1, 1)};
    const bool svgHint = (data[0] & 1) != 0;
    const QSize asked = sizes[(data[0] >> 1) % 4];
    const auto entry = kivo::ImageLoader::decode(kivo::fuzz::bytes(data + 1, size - 1), svgHint);
    if (!entry)
        return 0;
    static const QSize boxes[] = {QSize(56, 56), QSize(40, 24), QSize(1, 300), QSize(200, 200)};
    const QImage own = kivo::ImageLoader::render(*entry, asked);
    const QSize box = boxes[(data[0] >> 3) % 4];
    const QImage covered = kivo::ImageLoader::cover(*entry, box);
    if (!covered.isNull() && covered.size() != box)
        __builtin_trap(); // a view is handed exactly its box
    (void)own.sizeInBytes();
    return 0;
}
