#pragma once

#include "purchase_catalogue.h"
#include "server_manage_fixture.h"
#include "test_helpers.h"

#include "cloud_server/server_manage/server_order_services.h"
#include "dialogs/overlay_dialog.h"
#include "payments/payment_dialog.h"
#include "services/websocket_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kivo::test {

// The pages that change a server (renewal, upgrade, reinstall) in the real main window, over the fake API server
// with the shop's small catalogue and a push channel for the payment dialog. The list reload is counted and runs
// the test's `onRefresh`, as the loader would replace the records.
class ServerOrderFixture : public ServerManageFixture {
protected:
    FakeSession session;
    std::unique_ptr<WebSocketService> webSocket;
    int refreshes = 0;
    std::function<void()> onRefresh;

    [[nodiscard]] bool startOrderFixture() {
        if (!startFixture())
            return false;
        PurchaseCatalogue::script(*server);
        server->setReply("GET", "/userProperty/getProperty",
                         FakeReply::ok(QJsonObject{{"balance", 100}, {"phone", "13800138000"}}));
        session.storedToken = QStringLiteral("t1");
        webSocket = std::make_unique<WebSocketService>(server->wsUrl(), session);
        await(webSocket->connect());
        refreshes = 0;
        onRefresh = nullptr;
        return true;
    }
    void stopOrderFixture() {
        // A dialog still open would leave its caller waiting for ever.
        if (window) {
            for (OverlayDialog *dialog : OverlayDialog::openDialogs(window->overlayHost()))
                dialog->close();
            QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
        }
        window.reset();
        webSocket.reset();
        stopFixture();
    }

    ServerOrderServices orderServices() {
        return {services(), *webSocket, [this]() -> QCoro::Task<void> {
                    ++refreshes;
                    if (onRefresh)
                        onRefresh();
                    co_return;
                }};
    }

    // A server the list holds, with its node's maxima as texts.
    cloud::CloudServerPtr listedServer(const QJsonObject &changes = {}) {
        QJsonObject json{{"id", "s1"},
                         {"name", "方块生存服"},
                         {"state", "normal"},
                         {"nodeId", "11"},
                         {"cpu", 200},
                         {"memory", 4096},
                         {"disk", 20480},
                         {"allocationLimit", 2},
                         {"backupLimit", 1},
                         {"databaseLimit", 1},
                         {"cycleName", "月付"},
                         {"expireTime", "2027-03-07T08:05:09"},
                         {"packageType", "egg"},
                         {"eggId", 1},
                         {"nest", QJsonObject{{"id", 3}, {"description", "方块世界"}}},
                         {"node", QJsonObject{{"id", "11"},
                                              {"name", "华东一区"},
                                              {"cpuMax", "8"},
                                              {"memoryMax", "16"},
                                              {"diskMax", "100"},
                                              {"portMax", "6"},
                                              {"backupsMax", "10"},
                                              {"dbMax", "5"}}}};
        for (auto it = changes.begin(); it != changes.end(); ++it)
            json.insert(it.key(), it.value());
        auto record = cloud::CloudServer::fromJson(json);
        provider->setServers({record});
        return record;
    }

    PaymentDialog *paymentDialog() const {
        const QList<OverlayDialog *> open = OverlayDialog::openDialogs(window->overlayHost());
        for (OverlayDialog *dialog : open)
            if (auto *payment = qobject_cast<PaymentDialog *>(dialog))
                return payment;
        return nullptr;
    }

    // Waits for the dialog's first code, tells it the order is paid and confirms its success view.
    void payAndConfirm(PaymentDialog *dialog) {
        QTRY_VERIFY(dialog->paymentCode());
        server->sendJson("pay_notice", QJsonObject{{"state", "ok"}, {"orderNo", dialog->paymentCode()->orderNo}});
        QTRY_VERIFY(dialog->isPaid());
        dialog->confirmSuccess();
    }
};

} // namespace kivo::test
