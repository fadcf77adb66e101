#pragma once

#include "controls/icon_button.h"

class QWidget;

namespace kivo {

// The shared parts of the database details' rows: the frame around a value and the small glyph buttons beside it.
class DetailRowLook {
public:
    static QWidget *frame(QWidget *parent);
    static IconButton::Style glyphButton();
};

} // namespace kivo
