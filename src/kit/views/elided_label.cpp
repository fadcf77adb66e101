#include "views/elided_label.h"

#include "tooltips/custom_tooltip.h"

#include <QEvent>

namespace kivo {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent), m_full(text), m_tooltip(new CustomTooltip(text, this, true, QPoint(0, 6))) {
    // Names and other texts of users and the server: never read as markup.
    setTextFormat(Qt::PlainText);
    // The layout may give it less than the whole text needs; the text is cut to what it gets.
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    elide();
}

void ElidedLabel::setFullText(const QString &text) {
    if (text == m_full)
        return;
    m_full = text;
    m_tooltip->setMessage(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, width()))); }

} // namespace kivo
