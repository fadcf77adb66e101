#pragma once

#include <QString>
#include <stdexcept>

namespace kivo {

// A reply envelope whose status is not 200. what() is the server's message alone,
// so the error toast shows the server's explanation exactly.
class ApiException : public std::runtime_error {
public:
    explicit ApiException(const QString &message, int status = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_status(status) {}

    const QString &message() const { return m_message; }
    int status() const { return m_status; }
    bool isSilent() const { return m_silent; }

    // Marks the exception silent (no toast) and returns it, as status 501 wants.
    ApiException &noShowError() {
        m_silent = true;
        return *this;
    }

private:
    QString m_message;
    int m_status = 0;
    bool m_silent = false;
};

// Connection, timeout or HTTP-level failure before an envelope could be read.
class NetworkError : public std::runtime_error {
public:
    explicit NetworkError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A JSON value of the wrong shape or kind.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A payload of the wrong shape, found by a resource client after ApiService succeeded. Unlike the
// failures ApiService raises, nobody has shown it to the user yet.
class PayloadError : public JsonError {
public:
    using JsonError::JsonError;
};

// The text a toast shows for any exception.
inline QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

} // namespace kivo
