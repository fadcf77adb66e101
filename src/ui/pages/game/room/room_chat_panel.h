#pragma once

#include <QWidget>

namespace kivo {

// The room chat's panel: the card colour with rounded top corners.
class RoomChatPanel : public QWidget {
public:
    explicit RoomChatPanel(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
