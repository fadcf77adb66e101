#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace kivo::cloud {

// "服务器状态：" and the server's state in its colour; hovering the badge shows the legend of the states.
class ServerStateBadge : public QWidget {
    Q_OBJECT
public:
    // `legendRight`: the legend opens to the right of the badge (the dashboard), else below it.
    explicit ServerStateBadge(bool legendRight = false, QWidget *parent = nullptr);

    void setState(const QString &title, const QColor &color);
    QString title() const;
    QColor color() const { return m_color; }
    QLabel *badge() const { return m_badge; }

private:
    QLabel *m_badge;
    QColor m_color;
};

} // namespace kivo::cloud
