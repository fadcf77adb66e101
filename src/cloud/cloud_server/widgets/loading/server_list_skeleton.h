#pragma once

#include "cloud_server/widgets/loading/list_skeleton.h"

namespace kivo {

// What the server list shows while it loads: two server cards (status strip, thumbnail, name and lines, state chip, the
// three power buttons and the usage rows).
class ServerListSkeleton : public ListSkeleton {
    Q_OBJECT
public:
    static constexpr int kCount = 2;
    static constexpr int kCardHeight = 152;

    explicit ServerListSkeleton(QWidget *parent = nullptr);

protected:
    void paintCard(QPainter &painter, const QRectF &card) const override;
};

} // namespace kivo
