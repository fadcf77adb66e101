#pragma once

#include "views/shimmer_widget.h"

namespace kivo {

// The category bar while the classes load: five placeholders the size of an item.
class GameNavSkeleton : public ShimmerWidget {
    Q_OBJECT
public:
    explicit GameNavSkeleton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
