#pragma once

#include "views/shimmer_widget.h"

namespace kivo {

// Eight placeholder cards in the games grid, each with a 16:9 picture block and four text bars.
class HotGamesSkeleton : public ShimmerWidget {
    Q_OBJECT
public:
    explicit HotGamesSkeleton(QWidget *parent = nullptr);

    static constexpr int kCards = 8;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
