#pragma once

#include "views/shimmer_widget.h"

namespace kivo {

// The placeholder of the roles page: header, role column and permission rows under a shimmer that
// runs only while the placeholder is shown.
class PermissionSettingsSkeleton : public ShimmerWidget {
    Q_OBJECT
public:
    explicit PermissionSettingsSkeleton(QWidget *parent = nullptr);

    static constexpr int kSweepMs = 1500;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
