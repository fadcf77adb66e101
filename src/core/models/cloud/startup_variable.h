#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo::cloud {

// One variable of a server's startup command, with the daemon's snake_case keys. Strict: a present key of the
// wrong kind throws JsonError naming it.
class StartupVariable {
public:
    // One entry of the launch settings' choice list.
    struct Choice {
        QString label;
        QString value;
        bool operator==(const Choice &) const = default;
    };

    StartupVariable() = default;
    // Both forms of construction derive the options from the rules at once.
    StartupVariable(QString name, QString description, QString env_variable, QString default_value,
                    QString server_value, bool is_editable, QString rules);

    static StartupVariable fromJson(const QJsonObject &json);
    // The seven values; the options are derived, not written.
    QJsonObject toJson() const;

    // The values of an "in:" rule, untrimmed, up to the next rule ("|"); unchanged when the rules have none.
    void parseOptions();
    // Every option trimmed, as both label and value; empty without options.
    QList<Choice> dropdownOptions() const;

    QString name;
    QString description;
    QString env_variable; // sent as "key" when saving
    QString default_value;
    QString server_value; // the current value
    bool is_editable = false;
    QString rules;
    std::optional<QStringList> options;
};

} // namespace kivo::cloud
