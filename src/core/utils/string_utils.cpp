#include "utils/string_utils.h"

#include "theme/fallback_colors.h"
#include "utils/delta/delta_document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLinearGradient>

namespace kivo {

namespace {
// Two hexadecimal digits, nothing else (no sign or blank that a lenient number parser would take).
std::optional<int> hexByte(QStringView pair) {
    int value = 0;
    for (const QChar c : pair) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}
} // namespace

QString StringUtils::colorToHex(const QColor &color) {
    const QColor c = color.toRgb();
    return QStringLiteral("#%1%2%3%4")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.alpha(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::optional<QColor> StringUtils::hexToColor(const QString &text) {
    if (isEmpty(text) || !text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    QString hex = text.mid(1);
    if (hex.size() == 6)
        hex += QStringLiteral("FF");
    if (hex.size() != 8)
        return std::nullopt;
    const QStringView view(hex);
    const auto r = hexByte(view.mid(0, 2));
    const auto g = hexByte(view.mid(2, 2));
    const auto b = hexByte(view.mid(4, 2));
    const auto a = hexByte(view.mid(6, 2));
    if (!r || !g || !b || !a)
        return std::nullopt;
    return QColor(*r, *g, *b, *a);
}

bool StringUtils::colorsEqual(const QString &a, const QString &b) {
    if (a.trimmed().toUpper() == b.trimmed().toUpper())
        return true;
    const auto first = hexToColor(a);
    const auto second = hexToColor(b);
    return first && second && first->rgba() == second->rgba();
}

QList<QColor> StringUtils::hexToGradientColors(const QString &text) {
    QList<QColor> colors;
    for (const QString &piece : text.split(QLatin1Char(',')))
        colors << hexToColor(piece).value_or(FallbackColors::text());
    return colors;
}

TextStyle StringUtils::createGradientTextStyle(const QString &text) {
    TextStyle style;
    style.color = FallbackColors::text();
    const QList<QColor> colors = hexToGradientColors(text);
    if (colors.size() != 2)
        return style;
    QLinearGradient gradient(QPointF(0, 0), QPointF(100, 0));
    gradient.setColorAt(0.0, colors[0]);
    gradient.setColorAt(0.7, colors[1]);
    style.foreground = QBrush(gradient);
    return style;
}

bool StringUtils::isEmpty(const QString &text) { return text.trimmed().isEmpty(); }

bool StringUtils::isJson(const QString &text) {
    if (isEmpty(text))
        return false;
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError)
        return true;
    // QJsonDocument takes only objects and arrays; a bare value (number, string, true, null) is JSON too.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

bool StringUtils::isDocument(const QString &text) { return DeltaDocument::isDocument(text); }

} // namespace kivo
