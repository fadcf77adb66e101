#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace kivo {

// The texts of the settings pages' forms, in their sizes and weights.
struct SettingsFormParts {
    static QLabel *heading(const QString &text, QWidget *parent);  // 20 px bold
    static QLabel *subtitle(const QString &text, QWidget *parent); // 14 px, secondary text colour
    static QLabel *label(const QString &text, QWidget *parent);    // 16 px semi-bold
};

} // namespace kivo
