#include "style/focus_ring.h"

#include "controls/focus_keeper.h"
#include "overlay/overlay_host.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/focus_style.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace kivo {

namespace {
QPointer<FocusRing> g_focusRing;

class FocusRingMark : public QWidget {
public:
    explicit FocusRingMark(QWidget *target) : QWidget(target) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        follow();
    }
    void follow() {
        setGeometry(parentWidget()->rect());
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const FocusStyle &focus = tokens::focus();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(focus.ring, focus.width);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal half = focus.width / 2.0;
        const qreal radius = std::min<qreal>(tokens::radius().medium, std::min(width(), height()) / 2.0);
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
    }
};

bool suspends(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// A modifier alone (the Shift of a Shift+click) says nothing about how the member moves around.
bool navigatesByKeyboard(const QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return false;
    default:
        return true;
    }
}
} // namespace

void FocusRing::install() {
    if (g_focusRing || !qApp)
        return;
    g_focusRing = new FocusRing(qApp);
    qApp->installEventFilter(g_focusRing);
}

QWidget *FocusRing::ringOn(const QWidget *target) {
    if (!g_focusRing || !target || g_focusRing->m_target != target || !g_focusRing->m_ring)
        return nullptr;
    return g_focusRing->m_ring;
}

void FocusRing::attach(QWidget *target) {
    detach();
    // A whole overlay (a dialog's scrim, a popup's barrier) holds the focus only to keep it from the page.
    if (target->isWindow() || qobject_cast<OverlayHost *>(target->parentWidget()))
        return;
    // A page holding the focus while it loads is no control to mark.
    if (FocusKeeper::isHolding(target))
        return;
    m_target = target;
    m_ring = new FocusRingMark(target);
}

void FocusRing::detach() {
    delete m_ring.get();
    m_ring = nullptr;
    m_target = nullptr;
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (navigatesByKeyboard(static_cast<QKeyEvent *>(event)))
            m_keyboard = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        m_keyboard = false;
        break;
    case QEvent::FocusIn: {
        if (!watched->isWidgetType())
            break;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Whatever moved it (Tab, a shortcut, a dialog that opened or closed), the focus is marked while the
        // member uses the keyboard; a focus moved on its own (the next in the chain when a widget hides) is not.
        const bool back = suspends(reason) && widget == m_suspended;
        if (back || (m_keyboard && reason != Qt::ActiveWindowFocusReason))
            attach(widget);
        else if (widget != m_target)
            detach();
        m_suspended = nullptr;
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_target) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            m_suspended = suspends(reason) ? m_target.get() : nullptr;
            detach();
        }
        break;
    case QEvent::Resize:
    case QEvent::ChildAdded:
        // A child added later would lie over the ring.
        if (watched == m_target && m_ring)
            static_cast<FocusRingMark *>(m_ring.get())->follow();
        break;
    case QEvent::Hide:
        if (watched == m_target)
            detach();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo
