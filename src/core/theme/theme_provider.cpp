#include "theme/theme_provider.h"

#include "services/preferences.h"
#include "theme/app_theme.h"
#include "theme/theme_data.h"

#include <QDebug>

namespace kivo {

namespace {
const QString kThemeTypeKey = QStringLiteral("theme_type");
}

ThemeProvider &ThemeProvider::instance() {
    static ThemeProvider *provider = new ThemeProvider; // lives until exit, like the widgets bound to it
    return *provider;
}

ThemeProvider::ThemeProvider(Preferences *preferences, QObject *parent) : QObject(parent) {
    if (preferences)
        setPreferences(preferences);
}

ThemeProvider::~ThemeProvider() = default;

void ThemeProvider::setPreferences(Preferences *preferences) {
    m_preferences = preferences;
    // Loaded at once rather than later so the first window never shows the wrong theme.
    load();
}

const ThemeData &ThemeProvider::theme() const {
    const ThemeType resolved = AppTheme::resolve(m_type);
    auto &slot = m_themes.at(static_cast<std::size_t>(themeTypeIndex(resolved)));
    if (!slot)
        slot = std::make_unique<const ThemeData>(AppTheme::getThemeData(resolved));
    return *slot;
}

void ThemeProvider::setThemeByIndex(int index) {
    if (const auto type = themeTypeFromIndex(index))
        setThemeType(*type);
}

void ThemeProvider::setThemeType(ThemeType type) {
    m_type = type;
    emit changed();
    if (!m_preferences)
        return;
    m_preferences->setValue(kThemeTypeKey, themeTypeIndex(type));
    // The theme still changes for this run; the next start shows the one stored before.
    if (!m_preferences->flush())
        qWarning().noquote() << QStringLiteral("保存主题类型失败: ") << themeTypeIndex(type);
}

void ThemeProvider::load() {
    const QVariant stored = m_preferences ? m_preferences->value(kThemeTypeKey, 0) : QVariant(0);
    bool ok = false;
    const int index = stored.toInt(&ok);
    if (!ok)
        qDebug().noquote() << QStringLiteral("加载主题类型失败: ") << stored;
    else if (const auto type = themeTypeFromIndex(index))
        m_type = *type;
    emit changed();
}

} // namespace kivo
