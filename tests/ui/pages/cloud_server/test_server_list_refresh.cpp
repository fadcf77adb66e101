#include "api_test_bed.h"
#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"
#include "ui/recording_navigator.h"

#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/store/cdk_page.h"
#include "services/cloud_server/cloud_server_store.h"

#include <QLineEdit>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The redeem-code page reloads the rented servers through the real list load once a code is redeemed.
class TestServerListRefresh : public QObject, public ApiTestBed {
    Q_OBJECT

private slots:
    void aRedeemedCodeReloadsTheServerList() {
        QVERIFY(startApi());
        AppServicesFixture app;
        app.build(*server);
        KitWindow kit;
        RecordingNavigator navigator;
        const QJsonArray servers{QJsonObject{{"id", "s1"}, {"state", "expire"}, {"name", "旧服"}},
                                 QJsonObject{{"id", "s2"}, {"state", "expire"}, {"name", "兑换得到的服"}}};
        server->setReply("GET", "/sysCdk/cdkPage", FakeReply::ok(QJsonObject{{"list", QJsonArray{}}}));
        server->setReply("POST", "/sysCdk/useCdk", FakeReply::ok());
        server->setReply("GET", "/servers/getMyServers", FakeReply::ok(servers));

        OverlayDialog *dialog = showCdkDialog(kit.window.get(), app.store());
        auto *cdk = dialog->findChild<CDKPage *>();
        QVERIFY(cdk);
        cdk->codeField()->setText("KIVO-7");
        QTest::mouseClick(cdk->exchangeButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(kit.host).size(), 2);
        auto *confirm = qobject_cast<ConfirmDialog *>(OverlayDialog::openDialogs(kit.host).last());
        QVERIFY(confirm);
        QCOMPARE(server->requestCount("/servers/getMyServers"), 0);
        confirm->confirm();

        CloudServerStore &provider = app.core->cloudServers;
        QTRY_COMPARE(provider.servers().size(), 2);
        QCOMPARE(provider.getServerById("s2")->name, QStringLiteral("兑换得到的服"));
        QTRY_VERIFY(!provider.isLoading());
        QCOMPARE(server->requestCount("/servers/getMyServers"), 1);
        QCOMPARE(navigator.paths, QStringList{"/cloud-server"});
        provider.resetServers();
        app.tearDown();
        stopApi();
    }
};

KIVO_TEST(TestServerListRefresh)
#include "test_server_list_refresh.moc"
