#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace kivo {

// A plain rounded panel filled with a theme colour, read when painted so it follows theme changes.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    RoundedBox(std::function<QColor()> fill, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor()> m_fill;
    qreal m_radius;
};

} // namespace kivo
