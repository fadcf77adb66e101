#pragma once

#include <QString>
#include <stdexcept>

namespace kivo {

// A failure of a join step: what() is "Exception: " and the message, as the failure notice shows it.
class GameOnlineError : public std::runtime_error {
public:
    explicit GameOnlineError(const QString &message)
        : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()) {}
};

} // namespace kivo
