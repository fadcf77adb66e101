#pragma once

#include "views/line_clamp_label.h"

#include <QString>

namespace kivo {

class CustomTooltip;

// One line of text cut with an ellipsis to the width its place gives it; hovering shows the whole text.
// For table cells whose text may be longer than their column, and names in a row that may be too narrow.
class ElidedLabel : public LineClampLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    CustomTooltip *tooltip() const { return m_tooltip; }

private:
    CustomTooltip *m_tooltip;
};

} // namespace kivo
