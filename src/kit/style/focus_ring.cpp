#include "style/focus_ring.h"

#include "overlay/overlay_host.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/focus_style.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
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

bool byKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

bool suspends(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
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
    case QEvent::FocusIn: {
        if (!watched->isWidgetType())
            break;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (byKeyboard(reason) || (suspends(reason) && widget == m_suspended))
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
