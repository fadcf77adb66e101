// A server's console bytes through the fence before the emulator library, whole and a byte at a time: the two
// must hand on the same bytes, as the fence carries its state across feeds and takes some runs at once.
#include "fuzz_support.h"
#include "terminal/terminal_input_fence.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // From a buffer of exactly the bytes, so a read past them is caught.
    const std::vector<char> exact(data, data + size);
    std::string whole;
    std::string byByte;
    kivo::TerminalInputFence first;
    first.feed(exact.data(), exact.size(), [&](const char *bytes, std::size_t count) { whole.append(bytes, count); });
    kivo::TerminalInputFence second;
    for (const char &byte : exact)
        second.feed(&byte, 1, [&](const char *bytes, std::size_t count) { byByte.append(bytes, count); });
    if (whole != byByte)
        std::abort();
    return 0;
}
