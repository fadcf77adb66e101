#pragma once

#include <QWidget>
#include <functional>

namespace kivo {

// The round close button of the store page and its two dialog pages: a 44 × 44 circle with a close
// icon, highlighted while hovered.
class StoreCloseButton : public QWidget {
    Q_OBJECT
public:
    explicit StoreCloseButton(std::function<void()> onPressed, QWidget *parent = nullptr);

    bool isHovering() const { return m_isHovering; }
    // Closes the dialog that holds `widget`, if any.
    static void closeEnclosingDialog(QWidget *widget);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onPressed;
    bool m_isHovering = false;
};

} // namespace kivo
