#pragma once

#include "views/shimmer_widget.h"

#include <QList>
#include <QRectF>

namespace kivo {

// Eight placeholder room cards in the room grid: avatar circle and title bar, player line, status and button.
class GameRoomsSkeleton : public ShimmerWidget {
    Q_OBJECT
public:
    explicit GameRoomsSkeleton(QWidget *parent = nullptr);

    static constexpr int kCards = 8;

    // The cells of `count` cards for a grid `width` wide, margins included.
    static QList<QRectF> cells(int width, int count);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
