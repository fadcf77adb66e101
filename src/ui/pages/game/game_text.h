#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace kivo::game_text {

// The theme's body font at a pixel size.
QFont font(int pixelSize, bool bold = false);
// Up to `maxLines` lines of text from the top of `box`, the last one cut with an ellipsis; returns the height used.
qreal drawWrapped(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, int maxLines);

} // namespace kivo::game_text
