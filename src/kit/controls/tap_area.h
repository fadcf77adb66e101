#pragma once

#include <QWidget>
#include <functional>

namespace kivo {

// A custom-painted widget that tracks hover and press and runs an action on a left click pressed and
// released inside it, or on Enter or Space while it has the focus, which Tab gives it. Subclasses paint with
// isHovered() and isPressed().
class TapArea : public QWidget {
    Q_OBJECT
public:
    explicit TapArea(std::function<void()> onTap, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tap();

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace kivo
