#pragma once

#include <QString>

namespace kivo::dev {

// Takes the token of a passed block puzzle; true once per passed puzzle, within its lifetime.
bool consumePassedCaptcha(const QString &token);

} // namespace kivo::dev
