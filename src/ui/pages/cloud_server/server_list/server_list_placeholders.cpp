#include "pages/cloud_server/server_list/server_list_placeholders.h"

#include <QLabel>

namespace kivo {

QWidget *serverListSkeleton(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("ServerListSkeleton"));
    return label;
}

QWidget *noServerPlaceholder(const CloudServerServices &, QWidget *parent) {
    auto *label = new QLabel(QStringLiteral("云服-您的云端服务器"), parent);
    label->setObjectName(QStringLiteral("NoServerPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace kivo
