#pragma once

#include "views/shimmer_widget.h"

namespace kivo {

// The personal settings page while its values load: its two columns as shimmering blocks.
class PersonalSettingsSkeleton : public ShimmerWidget {
    Q_OBJECT
public:
    explicit PersonalSettingsSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
