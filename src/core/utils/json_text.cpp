#include "utils/json_text.h"

namespace kivo {

QJsonDocument JsonText::parse(const QByteArray &json, QJsonParseError *error) {
    const QByteArray mark = QByteArrayLiteral("\xEF\xBB\xBF");
    // A mark before the document is the document's own; any later one can only stand inside a string, where
    // its escape means the same character and survives the reader.
    const qsizetype first = json.indexOf(mark, json.startsWith(mark) ? mark.size() : 0);
    if (first < 0)
        return QJsonDocument::fromJson(json, error);
    QByteArray kept = json.mid(first);
    kept.replace(mark, QByteArrayLiteral("\\ufeff"));
    return QJsonDocument::fromJson(json.left(first) + kept, error);
}

} // namespace kivo
