#include "pages/store/store_close_button.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "widgets/dialogs/overlay_dialog.h"

#include <QMouseEvent>
#include <QPainter>

namespace kivo {

StoreCloseButton::StoreCloseButton(std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), m_onPressed(std::move(onPressed)) {
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("关闭"));
}

void StoreCloseButton::closeEnclosingDialog(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<OverlayDialog *>(w)) {
            dialog->close();
            return;
        }
    }
}

void StoreCloseButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_isHovering ? ThemeHelper::hoverColor() : ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.6));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    IconFont::paint(p, QRectF(12, 12, 20, 20), QStringLiteral("close"), ThemeHelper::textColor());
}

void StoreCloseButton::enterEvent(QEnterEvent *) {
    m_isHovering = true;
    update();
}

void StoreCloseButton::leaveEvent(QEvent *) {
    m_isHovering = false;
    update();
}

void StoreCloseButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    emit clicked();
    if (m_onPressed)
        m_onPressed();
}

} // namespace kivo
