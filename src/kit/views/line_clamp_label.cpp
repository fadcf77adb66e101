#include "views/line_clamp_label.h"

#include "style/wrapped_text.h"
#include "utils/shown_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>

namespace kivo {

LineClampLabel::LineClampLabel(const QString &text, int maxLines, QWidget *parent)
    : QLabel(parent), m_full(text), m_maxLines(qMax(1, maxLines)) {
    // Texts from users and the server: never read as markup.
    setTextFormat(Qt::PlainText);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    clamp();
}

void LineClampLabel::setFullText(const QString &text) {
    if (text == m_full)
        return;
    m_full = text;
    clamp();
    updateGeometry();
}

QSize LineClampLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The fractional advance rounded up: the lines are cut against it, and a width rounded down cuts a text that fits.
    const int textWidth = qCeil(QFontMetricsF(font()).horizontalAdvance(ShownText::revealBidiControls(m_full)));
    return {textWidth + margins.left() + margins.right() + 2 * margin(), QLabel::sizeHint().height()};
}

QSize LineClampLabel::minimumSizeHint() const { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

void LineClampLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    clamp();
}

void LineClampLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        clamp();
}

void LineClampLabel::clamp() {
    // Outside text: its bidirectional controls show as their codes instead of reordering it.
    const QString shown =
        wrapped_text::lines(ShownText::revealBidiControls(m_full), font(), contentsRect().width() - 2 * margin(),
                            m_maxLines, QTextOption::WrapAtWordBoundaryOrAnywhere)
            .join(QLatin1Char('\n'));
    if (shown == text())
        return;
    const bool moreOrFewerLines = shown.count(QLatin1Char('\n')) != text().count(QLatin1Char('\n'));
    setText(shown);
    // A different number of lines asks the layout for another height.
    if (moreOrFewerLines)
        updateGeometry();
}

} // namespace kivo
