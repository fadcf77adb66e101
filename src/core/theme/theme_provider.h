#pragma once

#include "theme/theme_data.h"
#include "theme/theme_type.h"

#include <QObject>
#include <optional>

namespace kivo {

// Holds the current theme choice; stored under "theme_type" as its index.
class ThemeProvider : public QObject {
    Q_OBJECT
public:
    // The application's holder; it loads the stored choice when first used.
    static ThemeProvider &instance();

    explicit ThemeProvider(QObject *parent = nullptr);

    ThemeType themeType() const { return m_type; }
    // The visual theme of the current choice; system resolves by the platform's brightness now.
    const ThemeData &theme() const;

    // 0..3 select dark, light, cartoon, system; anything else is ignored.
    void setThemeByIndex(int index);
    void setThemeType(ThemeType type);
    // Reads the stored choice again; listeners are notified whatever it holds.
    void load();

signals:
    void changed();

private:
    ThemeType m_type = ThemeType::dark;
    mutable std::optional<ThemeData> m_cache;
};

} // namespace kivo
