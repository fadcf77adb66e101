#pragma once

#include <QString>
#include <optional>

namespace kivo {

// What closing the main window does; stored by name.
enum class ExitAction { close, minimizeToTray };

// The remembered answer to "关闭程序 or 最小化到托盘".
class ExitPreferenceService {
public:
    struct Preference {
        std::optional<ExitAction> action;
        bool remembered = false;
    };

    static QString nameOf(ExitAction action);

    static bool shouldShowExitDialog();
    // The remembered action (close for a name that matches none), or nothing.
    static Preference getExitPreference();
    static void saveExitPreference(ExitAction action);
    static void clearExitPreference();
};

} // namespace kivo
