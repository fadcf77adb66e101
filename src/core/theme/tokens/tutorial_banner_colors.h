#pragma once

#include <QColor>

namespace kivo {

// The tutorial page's banner: the same navy, white, grey and cyan in both themes, as its picture is drawn for them.
struct TutorialBannerColors {
    QColor background;
    QColor title;
    QColor subtitle;
    QColor button;
    QColor buttonText;
};

namespace tokens {
const TutorialBannerColors &tutorialBanner(); // of the current theme
} // namespace tokens

} // namespace kivo
