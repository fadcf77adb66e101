#pragma once

#include <QString>
#include <QWidget>

namespace kivo {

// "允许加入" or "禁止加入" on a room card: text and icon in the status colour over a 15 % wash of it.
class RoomStatusMark : public QWidget {
public:
    explicit RoomStatusMark(QWidget *parent);

    void setAllowed(bool allowed);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_allowed = false;
};

} // namespace kivo
