#include "models/cloud/startup_variable.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

StartupVariable::StartupVariable(QString name, QString description, QString env_variable, QString default_value,
                                 QString server_value, bool is_editable, QString rules)
    : name(std::move(name)), description(std::move(description)), env_variable(std::move(env_variable)),
      default_value(std::move(default_value)), server_value(std::move(server_value)), is_editable(is_editable),
      rules(std::move(rules)) {
    parseOptions();
}

StartupVariable StartupVariable::fromJson(const QJsonObject &json) {
    return {
        json::optString(json, QStringLiteral("name")),         json::optString(json, QStringLiteral("description")),
        json::optString(json, QStringLiteral("env_variable")), json::optString(json, QStringLiteral("default_value")),
        json::optString(json, QStringLiteral("server_value")), json::optBool(json, QStringLiteral("is_editable")),
        json::optString(json, QStringLiteral("rules"))};
}

QJsonObject StartupVariable::toJson() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("description"), description},
            {QStringLiteral("env_variable"), env_variable},
            {QStringLiteral("default_value"), default_value},
            {QStringLiteral("server_value"), server_value},
            {QStringLiteral("is_editable"), is_editable},
            {QStringLiteral("rules"), rules}};
}

void StartupVariable::parseOptions() {
    // Rules are separated by "|", so the list ends where the next rule begins ("in:a,b|max:9" offers a and b,
    // never "b|max:9"), and a rule such as "min:3" is no list.
    const QLatin1String marker("in:");
    for (const QString &rule : rules.split(QLatin1Char('|'))) {
        if (rule.startsWith(marker)) {
            options = rule.mid(marker.size()).split(QLatin1Char(','));
            return;
        }
    }
}

QList<StartupVariable::Choice> StartupVariable::dropdownOptions() const {
    QList<Choice> choices;
    if (!options)
        return choices;
    for (const QString &option : *options)
        choices.append({option.trimmed(), option.trimmed()});
    return choices;
}

} // namespace kivo::cloud
