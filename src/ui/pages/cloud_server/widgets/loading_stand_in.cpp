#include "pages/cloud_server/widgets/loading_stand_in.h"

#include "theme/tokens/control_sizes.h"
#include "views/busy_spinner.h"

#include <QVBoxLayout>

namespace kivo {

LoadingStandIn::LoadingStandIn(int height, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingStandIn"));
    setFixedHeight(height);
    auto *column = new QVBoxLayout(this);
    column->addWidget(new BusySpinner(tokens::sizes().spinnerLarge, tokens::sizes().spinnerStroke, std::nullopt, this),
                      0, Qt::AlignCenter);
}

} // namespace kivo
