#include "theme/theme_config.h"

namespace kivo {

namespace {
const QString kWhiteLogo = QStringLiteral(":/assets/images/app/title_logo_white.png");
const QString kBlackLogo = QStringLiteral(":/assets/images/app/title_logo_black.png");

QColor argb(quint32 value) { return QColor::fromRgba(value); }
} // namespace

ThemeConfig ThemeConfig::darkSet() {
    return {argb(0xFF2196F3), argb(0xFF3BA55C), argb(0xFF36393F), argb(0xFF2F3136), argb(0xFFFFFFFF),
            argb(0xFF4F545C), argb(0xFFE57373), argb(0xFF3C3F45), argb(0xFF42464D), kWhiteLogo};
}

ThemeConfig ThemeConfig::lightSet() {
    return {argb(0xFF1976D2), argb(0xFF43A047), argb(0xFFF7F9FB), argb(0xFFFFFFFF), argb(0xFF23272F),
            argb(0xFFE3E8EF), argb(0xFFE57373), argb(0xFFF0F4F8), argb(0xFFE3E8EF), kBlackLogo};
}

ThemeConfig ThemeConfig::cartoonSet() {
    return {argb(0xFFFF914D), argb(0xFF4DD599), argb(0xFFFFF7E6), argb(0xFFFFFFFF), argb(0xFF3A2C1A),
            argb(0xFFFFD580), argb(0xFFFF6F61), argb(0xFFFFB385), argb(0xFF4DD599), kBlackLogo};
}

} // namespace kivo
