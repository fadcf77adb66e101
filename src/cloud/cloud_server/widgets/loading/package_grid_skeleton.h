#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include <QList>
#include <QWidget>

namespace kivo {

class PackageCardSkeleton;

// What the purchase page's package section shows while the packages load: four package cards in a grid
// aligned to the top left, whose columns follow the width available.
class PackageGridSkeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 4;
    static constexpr int kColumnWidth = 192; // a column per this many pixels
    static constexpr int kWideEnoughForThree = 500;
    static constexpr int kMaxCardWidth = cloud_metrics::kPackageCardWidth;

    explicit PackageGridSkeleton(QWidget *parent = nullptr);

    static int columnsFor(int width);
    static int gapFor(int width);
    static qreal cardWidthFor(int width);
    QList<PackageCardSkeleton *> cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<PackageCardSkeleton *> m_cards;
};

} // namespace kivo
