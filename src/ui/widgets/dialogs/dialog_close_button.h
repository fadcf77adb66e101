#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace kivo {

// A dialog's 20-pixel close cross without press highlight; its colour is read from the theme when painted.
class DialogCloseButton : public QWidget {
    Q_OBJECT
public:
    DialogCloseButton(std::function<QColor()> color, std::function<void()> onClick, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<QColor()> m_color;
    std::function<void()> m_onClick;
};

} // namespace kivo
