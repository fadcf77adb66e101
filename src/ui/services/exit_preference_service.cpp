#include "services/exit_preference_service.h"

#include "services/preferences.h"

namespace kivo {

namespace {
const QString kShowDialog = QStringLiteral("show_exit_dialog");
const QString kAction = QStringLiteral("exit_action");
const QString kRemember = QStringLiteral("remember_exit_choice");
} // namespace

QString ExitPreferenceService::nameOf(ExitAction action) {
    return action == ExitAction::minimizeToTray ? QStringLiteral("minimizeToTray") : QStringLiteral("close");
}

bool ExitPreferenceService::shouldShowExitDialog() const { return m_preferences.value(kShowDialog, true).toBool(); }

ExitPreferenceService::Preference ExitPreferenceService::getExitPreference() const {
    auto &prefs = m_preferences;
    if (!prefs.contains(kAction) || !prefs.value(kRemember, false).toBool())
        return {};
    const QString name = prefs.string(kAction);
    return {name == nameOf(ExitAction::minimizeToTray) ? ExitAction::minimizeToTray : ExitAction::close, true};
}

void ExitPreferenceService::saveExitPreference(ExitAction action) {
    auto &prefs = m_preferences;
    prefs.setValue(kShowDialog, false);
    prefs.setValue(kAction, nameOf(action));
    prefs.setValue(kRemember, true);
}

void ExitPreferenceService::clearExitPreference() {
    auto &prefs = m_preferences;
    prefs.remove(kShowDialog);
    prefs.remove(kAction);
    prefs.remove(kRemember);
}

} // namespace kivo
