#include "pages/game/room/room_chat_panel.h"
#include "theme/tokens/corner_radii.h"

#include "theme/theme_helper.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo {

void RoomChatPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = tokens::radius().dialog;
    QPainterPath path;
    path.moveTo(0, height());
    path.lineTo(0, r);
    path.quadTo(0, 0, r, 0);
    path.lineTo(width() - r, 0);
    path.quadTo(width(), 0, width(), r);
    path.lineTo(width(), height());
    path.closeSubpath();
    painter.fillPath(path, ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.85));
}

} // namespace kivo
