#include "views/vertical_scroll_area.h"

#include <QScrollArea>

namespace kivo {

QScrollArea *verticalScrollArea(QWidget *parent) {
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

} // namespace kivo
