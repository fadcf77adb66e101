#include "theme/theme_config.h"

namespace kivo {

namespace {
const QString kWhiteLogo = QStringLiteral(":/assets/images/app/title_logo_white.png");
const QString kBlackLogo = QStringLiteral(":/assets/images/app/title_logo_black.png");

QColor fromArgb(quint32 value) { return QColor::fromRgba(value); }
} // namespace

ThemeConfig ThemeConfig::darkSet() {
    return {
        fromArgb(0xFF2196F3), fromArgb(0xFF3BA55C), fromArgb(0xFF36393F), fromArgb(0xFF2F3136), fromArgb(0xFFFFFFFF),
        fromArgb(0xFF4F545C), fromArgb(0xFFE57373), fromArgb(0xFF3C3F45), fromArgb(0xFF42464D), kWhiteLogo};
}

ThemeConfig ThemeConfig::lightSet() {
    return {
        fromArgb(0xFF1976D2), fromArgb(0xFF43A047), fromArgb(0xFFF7F9FB), fromArgb(0xFFFFFFFF), fromArgb(0xFF23272F),
        fromArgb(0xFFE3E8EF), fromArgb(0xFFE57373), fromArgb(0xFFF0F4F8), fromArgb(0xFFE3E8EF), kBlackLogo};
}

ThemeConfig ThemeConfig::cartoonSet() {
    return {
        fromArgb(0xFFFF914D), fromArgb(0xFF4DD599), fromArgb(0xFFFFF7E6), fromArgb(0xFFFFFFFF), fromArgb(0xFF3A2C1A),
        fromArgb(0xFFFFD580), fromArgb(0xFFFF6F61), fromArgb(0xFFFFB385), fromArgb(0xFF4DD599), kBlackLogo};
}

} // namespace kivo
