#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "payments/payment_dialog.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

// What the pages that change a rented server (renewal, upgrade, reinstall) use: the manage pages' services, the
// payment dialog's push channel and the server list reload. The route factory builds it.
struct ServerOrderServices {
    ServerManageServices manage;
    WebSocketService &webSocket;
    // Reloads the rented-server list; completes when the provider holds the new list.
    std::function<QCoro::Task<void>()> refreshServerList;

    PaymentServices payment() const { return {manage.api, webSocket, manage.images, manage.toasts}; }
};

} // namespace kivo
