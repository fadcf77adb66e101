#pragma once

#include "models/channel/channel.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;

namespace kivo {

class ChannelTreeRowAction;

// One channel of a server's tree: icon, name and last message; its action icons show while hovered.
class ChannelTreeRow : public QWidget {
public:
    ChannelTreeRow(const ChannelSon &son, QWidget *parent);

    void addAction(ChannelTreeRowAction *action);
    void setSelected(bool selected);
    void setName(const QString &name);

    std::function<void()> onTap;
    std::function<void(QPoint windowPosition)> onSecondary;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showActions(bool hovered);

    ChannelSon m_son;
    QLabel *m_name = nullptr;
    QLabel *m_last = nullptr;
    QWidget *m_actions;
    QHBoxLayout *m_actionRow;
    bool m_selected = false;
    bool m_pressed = false;
};

} // namespace kivo
