#pragma once

#include "frame/tour/coach_mark_overlay.h"

#include <QList>
#include <QPointer>

namespace kivo {

class Preferences;

// The three-step tour of the signed-in frame, shown until it is finished or skipped once. Its
// targets are the frame's widgets of the names below, looked up in the window when a step shows.
class AppTutorialGuide {
public:
    explicit AppTutorialGuide(Preferences &preferences);

    static inline const QString kShownKey = QStringLiteral("app_tutorial_guide_shown");

    static inline const QString kCdkTarget = QStringLiteral("cdkButton");
    static inline const QString kCloudTarget = QStringLiteral("menuCloud");
    static inline const QString kGamesTarget = QStringLiteral("menuGames");

    // Does nothing once the tour was seen; otherwise shows it over the window of `context`.
    void showTutorial(QWidget *context);

    CoachMarkOverlay *overlay() const { return m_overlay; }
    const QList<CoachMarkTarget> &targets() const { return m_targets; }
    // How often the steps were built; once per process.
    int buildCount() const { return m_buildCount; }
    // The settings the overlay is given; tests shorten the animations.
    CoachMarkSettings &settings() { return m_settings; }

    // The label of the step's button: "下一步（n/count）".
    static QString nextLabel(int index, int count);

private:
    void initTargets();
    void markShown();

    Preferences &m_preferences;
    QPointer<QWidget> m_window;
    QPointer<CoachMarkOverlay> m_overlay;
    QList<CoachMarkTarget> m_targets;
    bool m_targetsInitialized = false;
    int m_buildCount = 0;
    CoachMarkSettings m_settings;
};

} // namespace kivo
