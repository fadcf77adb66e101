#pragma once

#include <QString>
#include <QWidget>

namespace kivo {

// A content with the theme's hover fill behind it while the pointer is over it. Pointer events still
// reach the content and whatever lies under it.
class HoverWidget : public QWidget {
    Q_OBJECT
public:
    HoverWidget(QWidget *child, const QString &type, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    int radius() const { return m_radius; }
    QWidget *child() const { return m_child; }
    // The width it wants; its height comes from heightForWidth, so no text is laid out at a guessed width.
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
    int m_radius;
    bool m_hovered = false;
};

} // namespace kivo
