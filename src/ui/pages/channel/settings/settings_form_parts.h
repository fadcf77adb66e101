#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace kivo {

class AppTextField;
class DropdownField;

// The texts of the settings pages' forms, in their sizes and weights.
struct SettingsFormParts {
    static QLabel *heading(const QString &text, QWidget *parent);  // 20 px bold
    static QLabel *subtitle(const QString &text, QWidget *parent); // 14 px, secondary text colour
    static QLabel *label(const QString &text, QWidget *parent);    // 16 px semi-bold
    // A list's search field, with the magnifier before the text.
    static AppTextField *searchField(const QString &placeholder, QWidget *parent);
    // The row above a list: the labelled filter, then the labelled search field.
    static QHBoxLayout *filterRow(const QString &filterLabel, DropdownField *filter, const QString &searchLabel,
                                  AppTextField *search, QWidget *parent);
};

} // namespace kivo
