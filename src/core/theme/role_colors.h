#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <utility>

namespace kivo {

// The colours members choose for server roles. They are chosen data, the same in every theme.
class RoleColors {
public:
    // "#DEFAULT": the theme's text colour.
    static inline const QString kDefault = QStringLiteral("#DEFAULT");
    static inline const QString kSingle = QStringLiteral("single");
    static inline const QString kGradient = QStringLiteral("gradient");

    // The 20 one-colour presets, all opaque.
    static const QList<QColor> &singlePresets();
    // The 20 two-colour presets (start, end), all opaque.
    static const QList<std::pair<QColor, QColor>> &gradientPresets();
    // The hue ring of the custom-colour swatch: red, yellow, green, blue, purple and red again.
    static const QList<QColor> &hueSweep();
    // A colour text of one colour, or of two joined by ",".
    static QString text(const QColor &color);
    static QString text(const std::pair<QColor, QColor> &pair);
};

} // namespace kivo
