// The text helpers that read outside text: colours, amounts, dates, ping output.
#include "fuzz_support.h"
#include "utils/date_formatter.h"
#include "utils/network_utils.h"
#include "utils/string_formatter.h"
#include "utils/string_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray raw = kivo::fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(raw);
    const qsizetype half = text.size() / 2;
    (void)kivo::StringUtils::hexToColor(text);
    (void)kivo::StringUtils::colorsEqual(text.left(half), text.mid(half));
    (void)kivo::StringUtils::hexToGradientColors(text);
    (void)kivo::StringUtils::createGradientTextStyle(text);
    (void)kivo::StringUtils::isEmpty(text);
    (void)kivo::StringUtils::isJson(text);
    (void)kivo::StringUtils::isDocument(text);
    (void)kivo::StringFormatter::formatAmount(text);
    (void)kivo::NetworkUtils::parsePingOutput(text);
    (void)kivo::NetworkUtils::isPingableAddress(text);
    kivo::fuzz::tolerate([&] { (void)kivo::DateFormatter::formatYMD_HMS(text); });
    return 0;
}
