#pragma once

#include "theme/text_style.h"

namespace kivo {

// The fifteen text styles of a visual theme.
struct TextTheme {
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;

    template <typename F> void forEach(F &&f) {
        for (TextStyle *s : {&displayLarge, &displayMedium, &displaySmall, &headlineLarge, &headlineMedium,
                             &headlineSmall, &titleLarge, &titleMedium, &titleSmall, &bodyLarge, &bodyMedium,
                             &bodySmall, &labelLarge, &labelMedium, &labelSmall})
            f(*s);
    }
};

} // namespace kivo
