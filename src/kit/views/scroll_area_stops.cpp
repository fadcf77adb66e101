#include "views/scroll_area_stops.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace kivo {

namespace {

QPointer<ScrollAreaStops> g_scrollAreaStops;
// The focus policy the area was built with, kept while the filter changes the one in force.
const char *const kOwnPolicy = "scrollAreaOwnFocusPolicy";

bool isPlainScrollArea(const QObject *object) { return object->metaObject() == &QScrollArea::staticMetaObject; }

bool holdsStop(const QWidget *content, const QWidget *area) {
    if (!content)
        return false;
    const QList<QWidget *> inside = content->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), [area](const QWidget *w) {
        return (w->focusPolicy() & Qt::TabFocus) && !w->isWindow() && w->isEnabled() && w->isVisibleTo(area);
    });
}

} // namespace

void ScrollAreaStops::install() {
    if (g_scrollAreaStops || !qApp)
        return;
    g_scrollAreaStops = new ScrollAreaStops(qApp);
    qApp->installEventFilter(g_scrollAreaStops);
}

void ScrollAreaStops::update(QScrollArea *area) {
    const QVariant own = area->property(kOwnPolicy);
    if (!own.isValid())
        return;
    const auto policy = static_cast<Qt::FocusPolicy>(own.toInt());
    const bool scrolls = area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0;
    const Qt::FocusPolicy now = scrolls && !holdsStop(area->widget(), area) ? policy : Qt::NoFocus;
    if (area->focusPolicy() != now)
        area->setFocusPolicy(now);
}

void ScrollAreaStops::track(QScrollArea *area) {
    if (area->property(kOwnPolicy).isValid() || !(area->focusPolicy() & Qt::TabFocus))
        return;
    area->setProperty(kOwnPolicy, int(area->focusPolicy()));
    const QPointer<QScrollArea> guard(area);
    const auto follow = [guard] {
        if (guard)
            update(guard);
    };
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, area, follow);
    connect(area->horizontalScrollBar(), &QScrollBar::rangeChanged, area, follow);
    update(area);
}

bool ScrollAreaStops::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
        if (isPlainScrollArea(watched)) {
            auto *area = static_cast<QScrollArea *>(watched);
            track(area);
            update(area);
        }
        break;
    case QEvent::KeyPress: {
        // Before Tab moves on, the stops of the window as its content stands now.
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !watched->isWidgetType())
            break;
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        for (QScrollArea *area : window->findChildren<QScrollArea *>())
            if (isPlainScrollArea(area))
                update(area);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace kivo
