// The text helpers that read outside text: colours, amounts, dates, ping output, lenient numbers, names made
// into local file names and texts shown with their direction controls visible.
#include "fuzz_support.h"
#include "utils/date_formatter.h"
#include "utils/local_file_name.h"
#include "utils/network_utils.h"
#include "utils/shown_text.h"
#include "utils/string_formatter.h"
#include "utils/string_utils.h"
#include "utils/type_converter.h"

#include <QJsonArray>

#include <algorithm>
#include <cstdlib>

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
    // A local file name never leaves its folder, whatever the name.
    const QString element = kivo::LocalFileName::element(text);
    if (element.contains(QLatin1Char('/')) || element.contains(QLatin1Char('\\')) ||
        element.contains(QLatin1Char(':')) || element.endsWith(QLatin1Char('.')) || element.endsWith(QLatin1Char(' ')))
        std::abort();
    const QString shown = kivo::ShownText::revealBidiControls(text);
    if (std::any_of(shown.cbegin(), shown.cend(), kivo::ShownText::isBidiControl))
        std::abort();
    (void)kivo::TypeConverter::parseInt(QJsonValue(text));
    (void)kivo::TypeConverter::parseString(QJsonValue(text));
    // Numbers as they arrive inside JSON: the text is wrapped in a list so any JSON value reaches the readers.
    const QJsonDocument list = QJsonDocument::fromJson("[" + raw + "]");
    for (const QJsonValue value : list.array()) {
        (void)kivo::TypeConverter::parseInt(value);
        (void)kivo::TypeConverter::parseString(value);
    }
    return 0;
}
