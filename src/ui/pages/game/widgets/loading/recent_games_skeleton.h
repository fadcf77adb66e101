#pragma once

#include "views/shimmer_widget.h"

namespace kivo {

// The recently played strip while it loads: a heading bar and six square placeholders with captions.
class RecentGamesSkeleton : public ShimmerWidget {
    Q_OBJECT
public:
    explicit RecentGamesSkeleton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
