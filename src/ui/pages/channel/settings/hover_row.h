#pragma once

#include <QWidget>

namespace kivo {

// A list row drawn on the hover colour while the pointer is over it; only this row repaints.
class HoverRow : public QWidget {
    Q_OBJECT
public:
    explicit HoverRow(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
};

} // namespace kivo
