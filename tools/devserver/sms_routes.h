#pragma once

#include <QString>

namespace kivo::dev {

// Takes a code sent for a purpose ("login", "password", "balance") to a phone; true once per code,
// within its lifetime.
bool consumeSmsCode(const QString &purpose, const QString &phone, const QString &code);

} // namespace kivo::dev
