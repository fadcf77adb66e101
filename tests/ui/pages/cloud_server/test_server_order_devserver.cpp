#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/cloud_server_page.h"
#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list.h"
#include "cloud_server/server_manage/reinstall/package_info_card.h"
#include "cloud_server/server_manage/reinstall/server_reinstall_page.h"
#include "cloud_server/server_manage/reinstall/vote_icon.h"
#include "cloud_server/server_manage/renewal/renewal_server_card.h"
#include "cloud_server/server_manage/renewal/server_renewal_page.h"
#include "cloud_server/server_manage/upgrade/server_upgrade_page.h"
#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/integration_selector.h"
#include "cloud_server/widgets/package_selector.h"
#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "payments/payment_dialog.h"
#include "services/cloud_server/cloud_server_store.h"
#include "terminal/terminal_model.h"

#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// Renewing, upgrading and reinstalling the demo servers against the development server, as a member does.
class TestServerOrderDevServer : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    template <typename T> T *shown() {
        T *page = ui.window->findChild<T *>();
        return page && page->isVisible() ? page : nullptr;
    }
    // Opens the page of a demo server once the home page holds the list.
    void openManagePage(const QString &serverId, const QString &key) {
        ui.router->go(QStringLiteral("/cloud-server"));
        QTRY_VERIFY(ui.app.core->cloudServers.getServerById(serverId));
        ui.router->go(QStringLiteral("/cloud-server/manage/%1/%2").arg(serverId, key));
    }
    // Pays the dialog's order with the development server's control and confirms the success view.
    void payByCode() {
        PaymentDialog *dialog = nullptr;
        QTRY_VERIFY(
            (dialog = qobject_cast<PaymentDialog *>(OverlayDialog::openDialogs(ui.window->overlayHost()).value(0))));
        QTRY_VERIFY(dialog->paymentCode() && !dialog->paymentCode()->orderNo.isEmpty());
        await(ui.app.core->api.post(QStringLiteral("/dev/payOrder"),
                                    QJsonObject{{"orderNo", dialog->paymentCode()->orderNo}}));
        QTRY_VERIFY(dialog->isPaid());
        QTRY_VERIFY(dialog->successButton()->isVisible());
        QTest::mouseClick(dialog->successButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void theExpiredServerIsRenewedAndShowsItsDaysLeft() {
        openManagePage(QStringLiteral("cs-1004"), QStringLiteral("renewal"));
        ServerRenewalPage *page = nullptr;
        QTRY_VERIFY((page = shown<ServerRenewalPage>()));
        QTRY_COMPARE(page->serverCard()->stateLabel()->text(), QStringLiteral("当前状态: 已过期"));
        QTRY_VERIFY(page->priceBar()->buyButton()->isActive());
        QTest::mouseClick(page->priceBar()->buyButton(), Qt::LeftButton);
        payByCode();
        QTRY_COMPARE(page->serverCard()->stateLabel()->text(), QStringLiteral("当前状态: 正常"));
        ui.router->go(QStringLiteral("/cloud-server"));
        CloudServerPage *home = nullptr;
        QTRY_VERIFY((home = shown<CloudServerPage>()));
        QTRY_VERIFY(home->serverList()->card(QStringLiteral("cs-1004")));
        QTRY_VERIFY(home->serverList()->card(QStringLiteral("cs-1004"))->expiryLabel()->text().contains("剩余天数"));
    }

    void anUpgradedServerShowsItsNewMemory() {
        openManagePage(QStringLiteral("cs-1002"), QStringLiteral("upgrade"));
        ServerUpgradePage *page = nullptr;
        QTRY_VERIFY((page = shown<ServerUpgradePage>()));
        QTRY_VERIFY(page->hasServer());
        const int memory = page->resources().at(UpgradeResources::Memory).current;
        page->chooseValue(UpgradeResources::Memory, memory + 2);
        QTRY_VERIFY(page->canUpgrade());
        QTest::mouseClick(page->priceBar()->buyButton(), Qt::LeftButton);
        payByCode();
        QTRY_COMPARE(page->resources().at(UpgradeResources::Memory).current, memory + 2);
        QCOMPARE(ui.app.core->cloudServers.getServerById(QStringLiteral("cs-1002"))->memory, qint64(memory + 2) * 1024);
        QVERIFY(!page->canUpgrade());
    }

    void theModPackServerIsReinstalledWithAnotherPack() {
        openManagePage(QStringLiteral("cs-1005"), QStringLiteral("reinstall"));
        ServerReinstallPage *page = nullptr;
        QTRY_VERIFY((page = shown<ServerReinstallPage>()));
        QTRY_VERIFY(page->infoCard() && !page->infoCard()->isLoading());
        PackageInfoCard *card = page->infoCard();
        const qint64 likes = card->shownLikes();
        QTest::mouseClick(card->likeIcon(), Qt::LeftButton);
        QCOMPARE(card->shownLikes(), likes + 1);
        QTest::mouseClick(card->dislikeIcon(), Qt::LeftButton);
        QCOMPARE(card->shownLikes(), likes);
        QVERIFY(card->isDisliked());

        IntegrationSelector *packs = nullptr;
        QTRY_VERIFY((packs = page->packageSelector()->integrationSelector()) && packs->grid()->items().size() == 10);
        QTest::mouseClick(packs->grid()->items().at(3), Qt::LeftButton, {}, QPoint(30, 30));
        const QString chosen = page->form().integrationId;
        QVERIFY(chosen != QStringLiteral("integration-1"));
        QTest::mouseClick(page->reinstallButton(), Qt::LeftButton);
        ConfirmDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = ui.window->overlayHost()->findChild<ConfirmDialog *>()));
        confirm->confirm();
        QTRY_COMPARE(page->cardGeneration(), 1);
        QTRY_VERIFY(page->infoCard() && !page->infoCard()->isLoading() && page->infoCard()->package());
        QCOMPARE(page->infoCard()->package()->integrationId, std::optional<QString>(chosen));
        // The console shows the installation.
        const CloudServerStore &servers = ui.app.core->cloudServers;
        const auto consoleHas = [&servers](const QString &text) {
            const TerminalModel *terminal = servers.terminal(QStringLiteral("cs-1005"));
            if (!terminal)
                return false;
            for (int row = 0; row < terminal->rowCount(); ++row)
                if (terminal->rowText(row).contains(text))
                    return true;
            return false;
        };
        QTRY_VERIFY(consoleHas(QStringLiteral("Installation finished")));
    }
};

KIVO_TEST(TestServerOrderDevServer)
#include "test_server_order_devserver.moc"
