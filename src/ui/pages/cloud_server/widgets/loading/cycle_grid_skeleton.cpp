#include "pages/cloud_server/widgets/loading/cycle_grid_skeleton.h"

#include "pages/cloud_server/widgets/loading/cycle_card_skeleton.h"

#include <QHBoxLayout>
#include <QScrollBar>

namespace kivo {

CycleGridSkeleton::CycleGridSkeleton(QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("cycleGridSkeleton"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap); // between the cards only, none after the last
    for (int i = 0; i < kCount; ++i) {
        auto *card = new CycleCardSkeleton(row);
        m_cards.append(card);
        layout->addWidget(card);
    }
    layout->addStretch(1);
    setWidget(row);
    setFixedHeight(CycleCardSkeleton::kHeight + horizontalScrollBar()->sizeHint().height());
}

} // namespace kivo
