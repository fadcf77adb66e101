#pragma once

#include "api_test_bed.h"
#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "ui/front_toaster.h"

#include "images/image_loader.h"
#include "payments/payment_dialog.h"
#include "services/websocket_service.h"

#include <QJsonObject>
#include <QTest>

namespace kivo::test {

// What a payment dialog needs, over a fake server: a window with its overlay host, a connected push channel for
// "pay_notice", a picture loader and a balance to show. A test class calls QVERIFY(startPayment()) in init() and
// stopPayment() in cleanup().
class PaymentTestBed : public ApiTestBed {
protected:
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<FakeSession> session;
    std::unique_ptr<WebSocketService> webSocket;
    std::unique_ptr<ImageLoader> images;
    FrontToaster toaster;

    [[nodiscard]] bool startPayment() {
        if (!startApi())
            return false;
        kit = std::make_unique<KitWindow>();
        session = std::make_unique<FakeSession>();
        session->storedToken = QStringLiteral("t1");
        webSocket = std::make_unique<WebSocketService>(server->wsUrl(), *session);
        await(webSocket->connect());
        if (!QTest::qWaitFor([this] { return webSocket->isConnected(); }, kWaitBoundMs))
            return false;
        images = std::make_unique<ImageLoader>();
        server->setReply("GET", "/userProperty/getProperty",
                         FakeReply::ok(QJsonObject{{"balance", 100}, {"phone", "13800138000"}}));
        return true;
    }
    void stopPayment() {
        kit.reset();
        images.reset();
        webSocket.reset();
        session.reset();
        stopApi();
    }
    PaymentServices paymentServices() { return {*api, *webSocket, *images, toaster}; }
};

} // namespace kivo::test
