#include "overlay/overlay_host.h"

#include "controls/focus_keeper.h"
#include "overlay/modal_focus.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QTimer>

namespace kivo {

namespace {
QPointer<OverlayHost> g_main;
const char *const kTopLayer = "overlayTopLayer";

bool onTopLayer(const QObject *child) { return child->property(kTopLayer).toBool(); }

// Holds the passive overlays. Transparent for the mouse as a whole, so a press goes to whatever lies below it;
// it paints nothing itself and hides while it holds nothing visible.
class OverlayPassiveLayer : public QWidget {
public:
    explicit OverlayPassiveLayer(QWidget *window) : QWidget(window) {
        setObjectName(QStringLiteral("overlayPassiveLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        hide();
    }
    void follow() {
        bool any = false;
        for (auto *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            any = any || !child->isHidden();
        setVisible(any);
        if (any)
            raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched->parent() == this &&
            (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            QTimer::singleShot(0, this, [this] { follow(); });
        return false;
    }
    void childEvent(QChildEvent *event) override {
        QWidget::childEvent(event);
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
        if (event->added() || event->removed())
            QTimer::singleShot(0, this, [this] { follow(); });
    }
};
// Sees the whole application's input for the host while a modal overlay is shown.
class ModalInputFilter : public QObject {
public:
    ModalInputFilter(std::function<bool(QObject *, QEvent *)> filter, QObject *parent)
        : QObject(parent), m_filter(std::move(filter)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_filter;
};

} // namespace

OverlayHost::OverlayHost(QWidget *window) : QWidget(window) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(window->rect());
    m_passive = new OverlayPassiveLayer(window);
    window->installEventFilter(this);
    hide();
}

QWidget *OverlayHost::passiveLayer() const { return m_passive; }

OverlayHost::~OverlayHost() {
    // Before the overlays go: their last events must not reach a host that is half gone.
    delete m_inputFilter;
    m_inputFilter = nullptr;
    for (const ModalEntry &entry : std::as_const(m_modals))
        disconnect(entry.destroyed);
    m_modals.clear();
}

OverlayHost *OverlayHost::main() { return g_main; }

void OverlayHost::setMain(OverlayHost *host) { g_main = host; }

void OverlayHost::addOverlay(QWidget *overlay, Layer layer) {
    if (layer == Layer::passive) {
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        overlay->setParent(m_passive);
        static_cast<OverlayPassiveLayer *>(m_passive)->follow();
        return;
    }
    overlay->setProperty(kTopLayer, layer == Layer::top);
    overlay->setParent(this);
    overlay->installEventFilter(this);
    scheduleUpdate();
}

void OverlayHost::childEvent(QChildEvent *event) {
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    if (event->added() || event->removed())
        scheduleUpdate();
    // A new child is stacked last, so above the top layer until that is raised again.
    if (event->added() && event->child()->isWidgetType() && !onTopLayer(event->child()))
        raiseTopLayer();
}

void OverlayHost::raiseTopLayer() {
    if (m_raisingTop)
        return;
    m_raisingTop = true;
    for (auto *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (onTopLayer(child))
            child->raise();
    }
    m_raisingTop = false;
}

bool OverlayHost::event(QEvent *event) {
    // Raised over the page, the host must not come over the passive overlays.
    if (event->type() == QEvent::ZOrderChange && m_passive && m_passive->isVisible())
        m_passive->raise();
    return QWidget::event(event);
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_inputFilter)
        return false;
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            m_passive->setGeometry(parentWidget()->rect());
            scheduleUpdate();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
        if (event->type() == QEvent::ShowToParent && watched->parent() == this && !onTopLayer(watched))
            emit overlayShown(static_cast<QWidget *>(watched));
        // A new overlay takes the input at once: the rest of a gesture already under way (the second click of
        // a double click that opened a dialog) must land on it, not on what it covers.
        updateInputRegion();
        break;
    case QEvent::HideToParent:
    case QEvent::Hide:
        // And a closed one gives it back at once: input already queued behind the closing click (the second click
        // of a double click) must reach the page, not the region the overlay left.
        updateInputRegion();
        // A modal overlay that was hidden (not just its window) has ended.
        if (watched->isWidgetType() && !static_cast<QWidget *>(watched)->isVisibleTo(this))
            endModal(static_cast<QWidget *>(watched));
        break;
    case QEvent::Move:
    case QEvent::Resize:
        scheduleUpdate();
        break;
    case QEvent::ZOrderChange:
        if (!onTopLayer(watched))
            raiseTopLayer();
        break;
    default:
        break;
    }
    return false;
}

void OverlayHost::scheduleUpdate() {
    // Coalesce the many geometry events of an animation into one mask update.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_updatePending = false;
        updateInputRegion();
    });
}

void OverlayHost::updateInputRegion() {
    // The mask clips painting as well as input, so every visible overlay is inside it.
    QRegion region;
    for (auto *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(this))
            region += child->geometry();
    }
    if (region.isEmpty()) {
        hide();
        return;
    }
    setMask(region);
    raise();
    show();
    // The passive overlays stay above the host.
    if (m_passive->isVisible())
        m_passive->raise();
}

void OverlayHost::beginModal(QWidget *overlay, Modal modal) {
    pruneModals();
    for (const ModalEntry &entry : std::as_const(m_modals))
        if (entry.overlay == overlay)
            return;
    QWidget *previous = modal_focus::focusBefore(window(), overlay);
    // One taken away without being hidden first gives the focus back all the same.
    const auto destroyed = connect(overlay, &QObject::destroyed, this, &OverlayHost::modalDestroyed);
    m_modals.append({overlay, previous, std::move(modal.onEscape), std::move(modal.onAbandon), destroyed});
    if (!m_inputFilter)
        m_inputFilter = new ModalInputFilter(
            [this](QObject *watched, QEvent *event) { return filterApplicationInput(watched, event); }, this);
    qApp->installEventFilter(m_inputFilter);
    (modal.focus ? modal.focus : overlay)->setFocus(Qt::OtherFocusReason);
}

void OverlayHost::endModal(QWidget *overlay) {
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_modals.size(); ++i)
        if (m_modals[i].overlay == overlay)
            index = i;
    if (index < 0)
        return;
    const ModalEntry entry = m_modals.takeAt(index);
    disconnect(entry.destroyed);
    if (m_modals.isEmpty() && m_inputFilter)
        qApp->removeEventFilter(m_inputFilter);
    if (index < m_modals.size()) {
        // One below the top ended: the focus stays above, which goes back here instead when it came from there.
        ModalEntry &above = m_modals[index];
        if (!above.previousFocus || overlay->isAncestorOf(above.previousFocus))
            above.previousFocus = entry.previousFocus;
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && focus != overlay && !overlay->isAncestorOf(focus))
        return; // the focus went somewhere on purpose meanwhile
    giveFocusBack(entry.previousFocus);
    // Nothing had it before: nothing has it after, rather than whatever follows the overlay in the focus chain.
    if (QWidget *left = QApplication::focusWidget(); left && (left == overlay || overlay->isAncestorOf(left)))
        left->clearFocus();
}

void OverlayHost::giveFocusBack(QWidget *previous) {
    if (modal_focus::restore(previous))
        return;
    if (QWidget *top = topModal())
        modal_focus::refocus(top, 0);
    // What opened it hid meanwhile (its row folded away): its nearest neighbour takes the focus.
    else if (previous)
        FocusKeeper::focusNear(previous);
}

void OverlayHost::modalDestroyed() {
    const bool wasTop = !m_modals.isEmpty() && m_modals.constLast().overlay.isNull();
    QPointer<QWidget> previous;
    if (wasTop)
        previous = m_modals.constLast().previousFocus;
    pruneModals();
    QWidget *focus = QApplication::focusWidget();
    if (wasTop && (!focus || focus->window() != window()))
        giveFocusBack(previous);
}

void OverlayHost::abandonModals() {
    // The top first: one below may own the one above and take it along.
    for (qsizetype i = m_modals.size() - 1; i >= 0; --i) {
        if (i >= m_modals.size())
            continue;
        const ModalEntry entry = m_modals.at(i);
        if (entry.overlay && entry.onAbandon)
            entry.onAbandon();
    }
}

QWidget *OverlayHost::topModal() const {
    for (auto it = m_modals.crbegin(); it != m_modals.crend(); ++it)
        if (it->overlay)
            return it->overlay;
    return nullptr;
}

void OverlayHost::pruneModals() {
    m_modals.removeIf([](const ModalEntry &entry) { return entry.overlay.isNull(); });
    if (m_modals.isEmpty() && m_inputFilter)
        qApp->removeEventFilter(m_inputFilter);
}

bool OverlayHost::reachesModal(const QWidget *widget) const {
    QWidget *top = topModal();
    if (!top || widget == this || widget == top || top->isAncestorOf(widget))
        return true;
    if (!isAncestorOf(widget))
        return false; // the page under the overlays
    const QWidget *child = widget;
    while (child->parentWidget() != this)
        child = child->parentWidget();
    // A popup opened over the modal overlay takes its input; a modal overlay below it does not.
    for (const ModalEntry &entry : m_modals)
        if (entry.overlay == child)
            return false;
    return true;
}

bool OverlayHost::filterApplicationInput(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType() || !topModal())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != window() || reachesModal(widget))
        return false;
    switch (type) {
    case QEvent::FocusIn: {
        // Tab walked out of the overlay, or a page took the focus: it goes back inside.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        refocusModal(reason == Qt::TabFocusReason ? 1 : reason == Qt::BacktabFocusReason ? -1 : 0);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // The window may route the rest of a gesture begun before the overlay opened (a double click's second
        // click on the button that opened it) to the widget under it; none of it gets through.
        const QPoint at = mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return rect().contains(at);
    }
    case QEvent::KeyPress:
        refocusModal(0);
        return true;
    default:
        return true;
    }
}

void OverlayHost::refocusModal(int direction) {
    if (m_refocusPending)
        return;
    m_refocusPending = true;
    // After the focus change under way, never inside it.
    QTimer::singleShot(0, this, [this, direction] {
        m_refocusPending = false;
        QWidget *top = topModal();
        if (!top)
            return;
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->window() == window() && reachesModal(focus))
            return;
        modal_focus::refocus(top, direction);
    });
}

void OverlayHost::keyPressEvent(QKeyEvent *event) {
    // What a modal overlay leaves ends here: Escape runs its own way out, the rest goes nowhere.
    if (QWidget *top = topModal()) {
        event->accept();
        if (event->key() != Qt::Key_Escape)
            return;
        for (const ModalEntry &entry : std::as_const(m_modals))
            if (entry.overlay == top && entry.onEscape) {
                const auto onEscape = entry.onEscape; // it may end the overlay
                onEscape();
                return;
            }
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kivo
