#pragma once

#include <QWidget>

namespace kivo {

// Where a dragged group of a server's tree would land.
class ChannelGroupDropHint : public QWidget {
public:
    explicit ChannelGroupDropHint(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
