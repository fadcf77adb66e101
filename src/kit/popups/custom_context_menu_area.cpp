#include "popups/custom_context_menu_area.h"

#include "overlay/overlay_host.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kivo {

CustomContextMenuArea::CustomContextMenuArea(QWidget *child, ContextMenuBuilder builder, int width, int verticalPadding,
                                             QWidget *parent)
    : QWidget(parent), m_child(child), m_builder(std::move(builder)), m_width(width),
      m_verticalPadding(verticalPadding) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    watch(child);
}

void CustomContextMenuArea::watch(QWidget *widget) {
    // Widgets inside the child that take right presses themselves (lists, fields) still open the menu.
    widget->installEventFilter(this);
    for (auto *w : widget->findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool CustomContextMenuArea::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watch(w);
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::RightButton) {
            openAt(press->globalPosition());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CustomContextMenuArea::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        openAt(event->globalPosition());
        return;
    }
    QWidget::mousePressEvent(event);
}

void CustomContextMenuArea::contextMenuEvent(QContextMenuEvent *event) {
    // A right press has opened it already; the keyboard's request comes here from the focused control.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    const QWidget *at = focus && isAncestorOf(focus) ? focus : this;
    openAt(at->mapToGlobal(QPointF(at->width() / 2.0, at->height() / 2.0)));
}

void CustomContextMenuArea::openAt(const QPointF &globalPosition) {
    OverlayHost *host = overlayHostFor(this);
    if (!host)
        return;
    auto *menu = new CustomContextMenu(this, m_builder, host->mapFromGlobal(globalPosition.toPoint()), m_width,
                                       m_verticalPadding);
    menu->open();
}

} // namespace kivo
