#include "views/elided_label.h"

#include "tooltips/custom_tooltip.h"

namespace kivo {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : LineClampLabel(text, 1, parent), m_tooltip(new CustomTooltip(text, this, true, QPoint(0, 6))) {}

void ElidedLabel::setFullText(const QString &text) {
    m_tooltip->setMessage(text);
    LineClampLabel::setFullText(text);
}

} // namespace kivo
