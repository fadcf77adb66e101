#include "cloud_server/server_list/server_list_placeholders.h"

#include "cloud_server/widgets/loading/server_list_skeleton.h"
#include "cloud_server/widgets/no_server_placeholder.h"

namespace kivo {

QWidget *serverListSkeleton(QWidget *parent) {
    auto *skeleton = new ServerListSkeleton(parent);
    skeleton->setObjectName(QStringLiteral("ServerListSkeleton"));
    return skeleton;
}

QWidget *noServerPlaceholder(QWidget *parent) {
    auto *placeholder = new NoServerPlaceholder(parent);
    placeholder->setObjectName(QStringLiteral("NoServerPlaceholder"));
    return placeholder;
}

} // namespace kivo
