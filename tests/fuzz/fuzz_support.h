#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>

namespace kivo::fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// The object a JSON text holds, as the client's readers get it; nothing for anything else.
inline std::optional<QJsonObject> jsonObject(const QByteArray &text) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Runs a reader; the failures it is allowed to report (exceptions) are expected, crashes are not.
template <typename F> void tolerate(F &&reader) {
    try {
        reader();
    } catch (const std::exception &) {
    }
}

} // namespace kivo::fuzz
