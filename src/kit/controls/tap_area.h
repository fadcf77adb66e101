#pragma once

#include <QWidget>
#include <functional>

namespace kivo {

// Makes any widget the client's clickable: a left click pressed and released inside it runs `onTap`, and so do
// Enter and Space while it has the focus, which Tab gives it (pressOnKeys). The pointer turns to a hand. Called
// again, it only changes the action. A control with a focus proxy (a row around its radio button) is only the
// child's larger click target: the keys are the child's. The one place a control's mouse and keys come from: nothing
// else in the client acts on a press or release by hand.
void tapOn(QWidget *control, std::function<void()> onTap);

// Whether a left button is held down on a control made clickable by tapOn, for painting.
bool tapPressed(const QWidget *control);

// Whether a click on the control does something: made clickable by tapOn or a TapArea with an action. An area built
// without one only takes its clicks.
bool tapActs(const QWidget *control);

// A custom-painted widget that tracks hover and press and runs an action on a left click pressed and
// released inside it, or on Enter or Space while it has the focus, which Tab gives it. Subclasses paint with
// isHovered() and isPressed().
class TapArea : public QWidget {
    Q_OBJECT
public:
    explicit TapArea(std::function<void()> onTap, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return tapPressed(this); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void tap();

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

} // namespace kivo
