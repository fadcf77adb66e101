#include "pages/game/game_text.h"

#include "theme/text_theme.h"
#include "theme/theme_helper.h"

#include <QPainter>
#include <QStringList>
#include <QTextLayout>

namespace kivo::game_text {

QFont font(int pixelSize, bool bold) {
    QFont f = ThemeHelper::textStyles().bodyMedium.font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

qreal drawWrapped(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, int maxLines) {
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        lines.append(text.mid(line.textStart(), line.textLength()));
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (!lines.isEmpty() && consumed < text.size())
        lines.last() = metrics.elidedText(lines.last() + text.mid(consumed), Qt::ElideRight, box.width());
    painter.setFont(font);
    qreal y = box.top();
    for (const QString &line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         line.trimmed());
        y += metrics.height();
    }
    return y - box.top();
}

} // namespace kivo::game_text
