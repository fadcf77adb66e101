#include "overlay/overlay_host.h"

#include <QChildEvent>
#include <QEvent>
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

} // namespace kivo
