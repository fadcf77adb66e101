#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace kivo {

// JSON read as it was written. Qt's reader drops a U+FEFF that begins a string value, taking it for a byte
// order mark, so a file's text or a name starting with one would lose it.
class JsonText {
public:
    static QJsonDocument parse(const QByteArray &json, QJsonParseError *error = nullptr);
};

} // namespace kivo
