#pragma once

#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// One mod-pack card of the mod-pack placeholder: title with its mark, author, description, tags, a
// statistics strip and a footer strip, pulsing.
class IntegrationCardSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kWidth = 232;
    static constexpr int kHeight = 216;

    explicit IntegrationCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
