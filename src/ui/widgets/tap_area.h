#pragma once

#include <QWidget>
#include <functional>

namespace kivo {

// A custom-painted widget that tracks hover and runs an action on a left click released inside it.
// Subclasses paint with isHovered().
class TapArea : public QWidget {
    Q_OBJECT
public:
    explicit TapArea(std::function<void()> onTap, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tap();

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

} // namespace kivo
