#pragma once

#include <QColor>

namespace kivo {

// The cloud-server screens' own look: the fixed greys of their loading placeholders and the no-server page.
struct CloudServerLook {
    QColor listSkeletonBase;      // list placeholders keep these light greys in every theme
    QColor listSkeletonHighlight; // the shimmer's band over them
    QColor settingsSkeleton;      // the game-settings placeholder's grey, drawn at low opacity
    QColor integrationFooter;     // the mod-pack card placeholder's footer strip
    QColor featureAccent;         // the feature cards' titles
    int bannerTitleSize;          // the tutorial banner's title, pixels
    int bannerSubtitleSize;       // and the line under it
};

namespace tokens {
const CloudServerLook &cloudServer(); // of the current theme
} // namespace tokens

} // namespace kivo
