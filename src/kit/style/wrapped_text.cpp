#include "style/wrapped_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace kivo::wrapped_text {

QStringList lines(const QString &text, const QFont &font, qreal width, int maxLines, QTextOption::WrapMode wrap) {
    QStringList result;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return result;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A last line holding all the rest within the width keeps it whole, also where the metrics' rounding
        // would call it a hair too wide.
        const bool restFits = line.textStart() + line.textLength() >= text.size() && line.naturalTextWidth() <= width;
        if (result.size() + 1 == maxLines && !restFits) {
            result.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        result.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return result;
}

} // namespace kivo::wrapped_text
