#pragma once

#include <QColor>

namespace kivo {

// Dark layers laid over the window beneath a modal surface, lightest to darkest.
struct ScrimColors {
    QColor faint;     // a hover disc on a dark header
    QColor invite;    // the invitation prompt
    QColor panel;     // the settings panel
    QColor progress;  // the exit progress
    QColor dialog;    // dialogs
    QColor crop;      // outside the picture crop frame
    QColor busy;      // a busy cover over a dialog
    QColor coachMark; // the first-run tour
    QColor viewer;    // the picture viewer
    QColor store;     // over the store's backdrop picture, in every theme
};

namespace tokens {
const ScrimColors &scrim(); // of the current theme
} // namespace tokens

} // namespace kivo
