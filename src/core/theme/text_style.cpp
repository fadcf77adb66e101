#include "theme/text_style.h"

#include <QStringList>

namespace kivo {

namespace {
QFont::Weight qtWeight(int cssWeight) {
    // Qt 6 weights use the CSS scale.
    return static_cast<QFont::Weight>(qBound(100, cssWeight, 900));
}
} // namespace

QFont TextStyle::font() const {
    QFont f;
    if (monospace) {
        f.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        f.setStyleHint(QFont::Monospace);
    } else if (!families.isEmpty()) {
        f.setFamilies(families);
    }
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(qtWeight(weight));
    f.setItalic(italic);
    f.setUnderline(underline);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QString cssColor(const QColor &color) {
    if (!color.isValid())
        return QStringLiteral("transparent");
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString TextStyle::css() const {
    QStringList parts;
    if (monospace) {
        parts << QStringLiteral("font-family: 'Consolas', 'DejaVu Sans Mono', monospace");
    } else if (!families.isEmpty()) {
        QStringList quoted;
        for (const QString &family : families)
            quoted << (family == QLatin1String("sans-serif") ? family : QLatin1Char('\'') + family + QLatin1Char('\''));
        parts << QStringLiteral("font-family: ") + quoted.join(QStringLiteral(", "));
    }
    parts << QStringLiteral("font-size: %1px").arg(pixelSize);
    parts << QStringLiteral("font-weight: %1").arg(weight);
    if (italic)
        parts << QStringLiteral("font-style: italic");
    if (underline)
        parts << QStringLiteral("text-decoration: underline");
    if (color.isValid())
        parts << QStringLiteral("color: ") + cssColor(color);
    if (background.isValid())
        parts << QStringLiteral("background-color: ") + cssColor(background);
    if (lineHeight > 0)
        parts << QStringLiteral("line-height: %1%").arg(qRound(lineHeight * 100));
    if (letterSpacing != 0)
        parts << QStringLiteral("letter-spacing: %1px").arg(letterSpacing);
    return parts.join(QStringLiteral("; "));
}

} // namespace kivo
