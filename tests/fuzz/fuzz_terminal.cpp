// A server's console output through the terminal model, with what the views do to it between writes.
// The first bytes choose the operations: a byte below 16 is an operation, with the byte after it as its
// argument; any other byte starts a write of the bytes up to the next operation byte. Resizes go from screens
// one row high and under two columns wide to over six hundred columns and two hundred and fifty rows.
#include "fuzz_support.h"
#include "terminal/terminal_model.h"
#include "terminal/terminal_selection.h"

#include <QCoreApplication>
#include <cstdlib>
#include <vector>

namespace {

// From a buffer of exactly the bytes, so a read past them is caught.
void write(kivo::TerminalModel &model, const uint8_t *bytes, size_t size) {
    const std::vector<char> exact(bytes, bytes + size);
    model.write(QByteArrayView(exact.data(), qsizetype(exact.size())));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A small scroll-back, so it overflows within one input.
    kivo::TerminalModel model(80, 24, 40);
    kivo::TerminalSelection selection;
    // As the views wire them: the selection follows the rows the scroll-back drops.
    QObject::connect(&model, &kivo::TerminalModel::rowsDropped, &selection, &kivo::TerminalSelection::dropRows);
    size_t i = 0;
    // The first byte says how many of the input's operation bytes are honoured, so plain output stays plain.
    const size_t operations = size > 0 ? data[i++] % 8 : 0;
    size_t done = 0;
    while (i < size) {
        if (data[i] < 16 && done < operations && i + 1 < size) {
            const int op = data[i];
            const int arg = data[i + 1];
            i += 2;
            ++done;
            switch (op % 7) {
            case 0:
                model.resize(arg % 4, 1 + arg / 16); // 0 to 3 columns: the narrowest screens
                break;
            case 6:
                model.resize(kivo::TerminalModel::kDefaultColumns + arg * 2, kivo::TerminalModel::kDefaultRows + arg);
                break;
            case 1:
                model.resize(1 + arg, 1 + arg % 50);
                break;
            case 2:
                model.clear();
                break;
            case 3:
                if (selection.hasSelection()) {
                    (void)model.text(selection.anchor(), selection.extent());
                }
                selection.select({arg % 64 - 8, arg % 7}, {arg, arg % 90});
                (void)model.text(selection.anchor(), selection.extent());
                break;
            case 4:
                for (int row = 0; row < model.rowCount(); row += 1 + arg % 5) {
                    (void)model.row(row);
                }
                (void)model.cursor();
                break;
            case 5:
                for (int line = 0; line < arg; ++line) {
                    model.write("\r\n");
                }
                break;
            }
            continue;
        }
        // A write of the bytes up to the next operation byte (or the end), cut in two at its middle.
        size_t end = i + 1;
        while (end < size && !(data[end] < 16 && done < operations)) {
            ++end;
        }
        const size_t middle = i + (end - i) / 2;
        write(model, data + i, middle - i);
        write(model, data + middle, end - middle);
        i = end;
        // Whatever was written and however the screen was resized, the cursor stays on it: the views draw it
        // and the emulator indexes its rows by it.
        const kivo::TerminalPoint cursor = model.cursor();
        if (cursor.row < model.scrollbackCount() || cursor.row >= model.rowCount() || cursor.column < 0 ||
            cursor.column >= model.columns()) {
            std::abort();
        }
    }
    (void)model.text({0, 0}, {model.rowCount(), model.columns()});
    return 0;
}
