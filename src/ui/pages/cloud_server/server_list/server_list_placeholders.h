#pragma once

#include "pages/cloud_server/cloud_server_services.h"

class QWidget;

namespace kivo {

// What the list area shows while the list loads, and when the member rents no server.
QWidget *serverListSkeleton(QWidget *parent);
QWidget *noServerPlaceholder(const CloudServerServices &services, QWidget *parent);

} // namespace kivo
