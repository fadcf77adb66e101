#pragma once

#include <QString>
#include <optional>

namespace kivo {

class Preferences;

// What closing the main window does; stored by name.
enum class ExitAction { close, minimizeToTray };

// The remembered answer to "关闭程序 or 最小化到托盘", kept in the preferences.
class ExitPreferenceService {
public:
    explicit ExitPreferenceService(Preferences &preferences) : m_preferences(preferences) {}

    struct Preference {
        std::optional<ExitAction> action;
        bool remembered = false;
    };

    static QString nameOf(ExitAction action);

    bool shouldShowExitDialog() const;
    // The remembered action (close for a name that matches none), or nothing.
    Preference getExitPreference() const;
    void saveExitPreference(ExitAction action);
    void clearExitPreference();

private:
    Preferences &m_preferences;
};

} // namespace kivo
