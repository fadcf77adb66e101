#pragma once

#include "theme/theme_type.h"

#include <QObject>
#include <array>
#include <memory>

namespace kivo {

class Preferences;
struct ThemeData;

// Holds the current theme choice; stored under "theme_type" as its index.
class ThemeProvider : public QObject {
    Q_OBJECT
public:
    // The application's holder; start-up hands it the preferences that keep the choice.
    static ThemeProvider &instance();

    // Loads the choice kept in the preferences; null: the choice is not kept.
    explicit ThemeProvider(Preferences *preferences = nullptr, QObject *parent = nullptr);
    ~ThemeProvider() override;

    ThemeType themeType() const { return m_type; }
    // The visual theme of the current choice; system resolves by the platform's brightness now.
    // The reference stays valid for the provider's life, also across theme switches.
    const ThemeData &theme() const;

    // 0..3 select dark, light, cartoon, system; anything else is ignored.
    void setThemeByIndex(int index);
    void setThemeType(ThemeType type);
    // Reads the stored choice again; listeners are notified whatever it holds.
    void load();
    // Where the choice is kept; loads it from there. Null: the choice is not kept.
    void setPreferences(Preferences *preferences);

signals:
    void changed();

private:
    Preferences *m_preferences = nullptr;
    ThemeType m_type = ThemeType::dark;
    // One slot per resolved theme, built on first use and never replaced, so a reference handed out
    // before a switch never dangles.
    mutable std::array<std::unique_ptr<const ThemeData>, 3> m_themes;
};

} // namespace kivo
