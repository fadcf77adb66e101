#pragma once

#include <QString>
#include <optional>

namespace kivo::dev::cloud {

// Checks a startup variable's value against its rules ("required|string|in:a,b|max:20",
// "required|integer|between:1,100", "nullable|..."); the reason it fails, or nothing when it passes.
// An "in:" list ends at the next "|".
std::optional<QString> startupRuleViolation(const QString &rules, const QString &value);

} // namespace kivo::dev::cloud
