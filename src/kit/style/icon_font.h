#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace kivo {

// The bundled Material Icons font, looked up by the icon names the screens use ("home", "settings_outlined").
// The font has only the filled style: "_outlined", "_rounded" and "_sharp" names fall back to their base icon.
class IconFont {
public:
    static QString family();
    static QFont font(int pixelSize);

    // 0 when the name is unknown.
    static char32_t codepoint(const QString &name);
    // The glyph as text; empty when the name is unknown.
    static QString glyph(const QString &name);

    // An invalid colour means the theme's icon colour, read whenever the icon is painted, so the icon
    // follows theme changes. Disabled icons take the disabled colour.
    static QIcon icon(const QString &name, int size = 24, const QColor &color = {});
    static QPixmap pixmap(const QString &name, int size, const QColor &color = {}, qreal devicePixelRatio = 1.0);
    static void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color = {});
};

} // namespace kivo
