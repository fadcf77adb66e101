#include "pages/cloud_server/server_list/server_status_legend.h"

#include <QLabel>

namespace kivo {

QWidget *serverStatusLegend() {
    auto *label = new QLabel(QStringLiteral("服务器运行状态说明:"));
    label->setObjectName(QStringLiteral("serverStatusLegend"));
    label->setMinimumWidth(280);
    return label;
}

} // namespace kivo
