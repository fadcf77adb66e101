#include "cloud_server/widgets/loading/integration_grid_skeleton.h"

#include "cloud_server/widgets/loading/integration_card_skeleton.h"
#include "theme/tokens/spacing.h"
#include "views/wrap_layout.h"

namespace kivo {

IntegrationGridSkeleton::IntegrationGridSkeleton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("integrationGridSkeleton"));
    auto *layout = new WrapLayout(tokens::spacing().m, this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kCount; ++i) {
        auto *card = new IntegrationCardSkeleton(this);
        m_cards.append(card);
        layout->addWidget(card);
    }
}

} // namespace kivo
