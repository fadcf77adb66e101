#pragma once

#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// One package card of the package placeholder: outlined, a title line, a subtitle line and six lines.
class PackageCardSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kHeight = 250;

    explicit PackageCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
