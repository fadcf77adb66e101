#include "cloud_server/widgets/loading/package_grid_skeleton.h"

#include "cloud_server/widgets/loading/package_card_skeleton.h"
#include "theme/tokens/spacing.h"

#include <cmath>

namespace kivo {

PackageGridSkeleton::PackageGridSkeleton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("packageGridSkeleton"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (int i = 0; i < kCount; ++i)
        m_cards.append(new PackageCardSkeleton(this));
}

int PackageGridSkeleton::columnsFor(int width) {
    int columns = width / kColumnWidth;
    if (columns < 3 && width >= kWideEnoughForThree)
        columns = 3;
    return qMax(1, columns);
}

int PackageGridSkeleton::gapFor(int width) { return columnsFor(width) >= 2 ? tokens::spacing().m : 0; }

qreal PackageGridSkeleton::cardWidthFor(int width) {
    const int columns = columnsFor(width);
    return qMin<qreal>(kMaxCardWidth, qreal(width - gapFor(width) * (columns - 1)) / columns);
}

int PackageGridSkeleton::heightForWidth(int width) const {
    const int columns = columnsFor(width);
    const int rows = (kCount + columns - 1) / columns;
    return rows * PackageCardSkeleton::kHeight + (rows - 1) * tokens::spacing().l;
}

QSize PackageGridSkeleton::sizeHint() const {
    const int width = kCount * kColumnWidth;
    return {width, heightForWidth(width)};
}

void PackageGridSkeleton::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int columns = columnsFor(width());
    const int gap = gapFor(width());
    const qreal cardWidth = cardWidthFor(width());
    for (int i = 0; i < m_cards.size(); ++i) {
        const qreal x = (i % columns) * (cardWidth + gap);
        const int y = (i / columns) * (PackageCardSkeleton::kHeight + tokens::spacing().l);
        m_cards.at(i)->setGeometry(int(std::lround(x)), y, int(std::floor(cardWidth)), PackageCardSkeleton::kHeight);
    }
}

} // namespace kivo
