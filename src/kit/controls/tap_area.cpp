#include "controls/tap_area.h"

#include "controls/key_press.h"

#include <QMouseEvent>

namespace kivo {

namespace {

// A click is a left press and a release inside the control; the press is taken, so nothing under the control
// acts on it too. Other buttons go on to the control and its parents as before.
class Tap : public QObject {
public:
    Tap(QWidget *control, std::function<void()> onTap)
        : QObject(control), m_control(control), m_onTap(std::move(onTap)) {
        control->installEventFilter(this);
    }
    void setAction(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void tap() const {
        // The action may delete the control and with it this filter; it runs on a copy.
        const auto action = m_onTap;
        if (action)
            action();
    }
    bool pressed() const { return m_pressed; }
    bool acts() const { return bool(m_onTap); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_control)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            setPressed(true);
            return true;
        case QEvent::MouseButtonRelease: {
            auto *release = static_cast<QMouseEvent *>(event);
            if (release->button() != Qt::LeftButton)
                return false;
            const bool click = m_pressed && m_control->rect().contains(release->position().toPoint());
            setPressed(false);
            if (click && m_control->isEnabled())
                tap();
            return true;
        }
        case QEvent::Leave:
        case QEvent::Hide:
            setPressed(false);
            return false;
        default:
            return false;
        }
    }

private:
    void setPressed(bool pressed) {
        if (pressed == m_pressed)
            return;
        m_pressed = pressed;
        m_control->update();
    }

    QWidget *m_control;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

Tap *tapOf(const QWidget *control) {
    for (QObject *child : control->children())
        if (auto *tap = dynamic_cast<Tap *>(child))
            return tap;
    return nullptr;
}

Tap *attachTap(QWidget *control, std::function<void()> onTap) {
    control->setCursor(Qt::PointingHandCursor);
    if (Tap *existing = tapOf(control)) {
        existing->setAction(std::move(onTap));
        return existing;
    }
    return new Tap(control, std::move(onTap));
}

} // namespace

void tapOn(QWidget *control, std::function<void()> onTap) {
    Tap *tap = attachTap(control, std::move(onTap));
    // A control whose focus goes to a child (a row around its radio button) has that child's keys.
    if (!control->focusProxy())
        pressOnKeys(control, [tap] { tap->tap(); });
}

bool tapPressed(const QWidget *control) {
    const Tap *tap = tapOf(control);
    return tap && tap->pressed();
}

bool tapActs(const QWidget *control) {
    const Tap *tap = tapOf(control);
    return tap && tap->acts();
}

TapArea::TapArea(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {
    setAttribute(Qt::WA_Hover);
    // An area without an action still takes its clicks, so nothing under it acts; only one that does something
    // is a stop of the tab chain.
    if (m_onTap)
        tapOn(this, [this] { tap(); });
    else
        attachTap(this, nullptr);
}

void TapArea::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TapArea::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void TapArea::tap() {
    // The action may delete the area; it runs on a copy.
    const auto action = m_onTap;
    if (action)
        action();
}

} // namespace kivo
