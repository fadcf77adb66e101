#include "pages/game/game_text.h"

#include "style/wrapped_text.h"
#include "theme/text_theme.h"
#include "theme/theme_helper.h"

#include <QPainter>
#include <QStringList>

namespace kivo::game_text {

QFont font(int pixelSize, bool bold) {
    QFont f = ThemeHelper::textStyles().bodyMedium.font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

qreal drawWrapped(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, int maxLines) {
    const QFontMetricsF metrics(font);
    const QStringList lines = wrapped_text::lines(text, font, box.width(), maxLines);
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
