#pragma once

#include "models/cloud/game_config_rules.h"

#include <QRegularExpression>
#include <QString>
#include <optional>

namespace kivo {

// The checks of one "input" setting. Its patterns are compiled once, here; a pattern that does not compile fails
// its test ("格式不正确") instead of failing the form.
class ConfigInputRules {
public:
    ConfigInputRules(const std::optional<cloud::GameConfigRules> &rules, QString title);

    bool hasRules() const { return m_rules.has_value(); }
    // The message of the last test the text fails, or nothing when it passes them all.
    std::optional<QString> check(const QString &text) const;

private:
    std::optional<cloud::GameConfigRules> m_rules;
    QString m_title;
    std::optional<QRegularExpression> m_url;
    std::optional<QRegularExpression> m_regex;
};

} // namespace kivo
