#include "pages/game/rooms/room_card_title.h"
#include "tooltips/plain_tool_tip.h"
#include "utils/shown_text.h"

namespace kivo {

RoomCardTitle::RoomCardTitle(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void RoomCardTitle::setFullText(const QString &text) {
    m_full = text;
    setToolTip(plainToolTip(text));
    relabel();
}

QSize RoomCardTitle::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void RoomCardTitle::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    relabel();
}

void RoomCardTitle::relabel() {
    setText(ShownText::elided(fontMetrics(), m_full, Qt::ElideRight, std::max(0, width())));
}

} // namespace kivo
