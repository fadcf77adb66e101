#include "cloud_server/widgets/loading/cycle_grid_skeleton.h"

#include "cloud_server/widgets/loading/cycle_card_skeleton.h"
#include "theme/tokens/spacing.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QStyle>

namespace kivo {

CycleGridSkeleton::CycleGridSkeleton(QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("cycleGridSkeleton"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tokens::spacing().m); // between the cards only, none after the last
    for (int i = 0; i < kCount; ++i) {
        auto *card = new CycleCardSkeleton(row);
        m_cards.append(card);
        layout->addWidget(card);
    }
    row->adjustSize();
    setWidget(row);
    setFixedHeight(CycleCardSkeleton::kHeight);
}

void CycleGridSkeleton::showEvent(QShowEvent *event) {
    QScrollArea::showEvent(event);
    // Room under the cards for the scroll bar, as thick as the style makes it.
    setFixedHeight(CycleCardSkeleton::kHeight +
                   style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontalScrollBar()));
}

} // namespace kivo
