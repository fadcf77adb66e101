#include "dev_server_process.h"
#include "purchase_catalogue.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/captcha_solver.h"
#include "ui/dev_server_window.h"

#include "api/cloud/servers_api.h"
#include "captcha/block_puzzle_captcha.h"
#include "cloud_server/cloud_server_page.h"
#include "cloud_server/purchase/server_package_section.h"
#include "cloud_server/select_game_page.h"
#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/select_package/select_package_page.h"
#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list.h"
#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/coupon_section.h"
#include "cloud_server/widgets/integration_selector.h"
#include "cloud_server/widgets/package_selector.h"
#include "cloud_server/widgets/processor_node_selector.h"
#include "cloud_server/widgets/purchase_cycle_section.h"
#include "cloud_server/widgets/purchase_quantity_section.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "controls/verify_code_input.h"
#include "payments/payment_dialog.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// Buying a server against the development server, and the game picker and purchase page in the dark and light
// themes under tests/gallery/ of the build tree.
class TestPurchaseDevServer : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    void shoot(QWidget *widget, const QString &name) {
        QVERIFY(ui.shoot(widget, name));
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }
    template <typename T> T *current() { return qobject_cast<T *>(ui.router->currentPage()); }
    static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(30, 20)); }
    static void scrollTo(SelectPackagePage *page, QWidget *target) {
        auto *scroll = page->findChild<QScrollArea *>("purchaseScroll");
        scroll->ensureWidgetVisible(target, 0, 0);
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void aMemberBuysAServerAndPaysByQrCode() {
        QStringList ownedBefore;
        for (const cloud::CloudServerPtr &server : await(cloud::ServersApi(ui.app.core->api).getMyServers()))
            ownedBefore << server->id;
        ui.router->go(QStringLiteral("/cloud-server/select-game"));
        QTRY_VERIFY(current<SelectGamePage>());
        SelectGamePage *games = current<SelectGamePage>();
        QTRY_COMPARE(games->grid()->items().size(), 3);
        QTRY_COMPARE(games->settledPictures(), 3);
        shoot(ui.window.get(), QStringLiteral("cloud_select_game"));
        QTest::keyClicks(games->searchField(), "BLOCK");
        QCOMPARE(games->grid()->items().size(), 1);
        tap(games->grid()->items().at(0));
        QTRY_VERIFY(current<SelectPackagePage>());
        SelectPackagePage *page = current<SelectPackagePage>();
        QCOMPARE(page->gameName(), QStringLiteral("方块世界"));
        QTRY_VERIFY(page->price());
        QTRY_VERIFY(page->packageSelector()->eggSelector() &&
                    !page->packageSelector()->eggSelector()->cards().isEmpty());
        scrollTo(page, page->packageSelector());
        shoot(ui.window.get(), QStringLiteral("cloud_purchase_eggs"));

        // Another node and its second package.
        tap(page->packageSection()->nodeSelector()->chips().at(1));
        QTRY_COMPARE(page->packageSection()->packageCards().size(), 3);
        QTRY_VERIFY(page->price());
        tap(page->packageSection()->packageCards().at(1));
        QTRY_VERIFY(!page->isLoadingPrice());
        const QString standard = *page->price();

        // The mod packs: searched and paged.
        tap(page->packageSelector()->tabs().at(1));
        IntegrationSelector *packs = page->packageSelector()->integrationSelector();
        QVERIFY(packs);
        QTRY_COMPARE(packs->integrations().size(), 10);
        QTRY_VERIFY(page->form().integrationId.has_value());
        packs->searchField()->setText(QStringLiteral("星"));
        QTRY_VERIFY(packs->integrations().size() < 10 && !packs->isLoading());
        packs->searchField()->clear();
        QTRY_COMPARE(packs->integrations().size(), 10);
        QTest::mouseClick(packs->pagingButton(), Qt::LeftButton);
        QTRY_COMPARE(packs->integrations().size(), 20);
        scrollTo(page, packs);
        shoot(ui.window.get(), QStringLiteral("cloud_purchase_mod_packs"));

        // A discounted cycle and a coupon change the price.
        tap(page->cycleSection()->cards().at(2));
        QTRY_VERIFY(!page->isLoadingPrice());
        const QString yearly = *page->price();
        QVERIFY(yearly != standard);
        QTRY_VERIFY(!page->couponSection()->cards().isEmpty());
        tap(page->couponSection()->cards().at(0));
        QTRY_VERIFY(!page->isLoadingPrice());
        QVERIFY(*page->price() != yearly);
        QCOMPARE(page->form().userCouponId, std::optional<QString>("coupon-new"));

        // Permanent: no quantity.
        tap(page->cycleSection()->cards().at(3));
        QTRY_VERIFY(!page->isLoadingPrice());
        QVERIFY(!page->quantitySection()->isVisible());
        QVERIFY(page->priceBar()->priceText().endsWith(QStringLiteral(" / 永久")));
        scrollTo(page, page->couponSection());
        shoot(ui.window.get(), QStringLiteral("cloud_purchase_permanent"));

        // Paid by QR code, marked paid by the server's development control.
        tap(page->cycleSection()->cards().at(0));
        QTRY_VERIFY(page->priceBar()->buyButton()->isActive());
        QTest::mouseClick(page->priceBar()->buyButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(ui.window->overlayHost()).size(), 1);
        auto *dialog = qobject_cast<PaymentDialog *>(OverlayDialog::openDialogs(ui.window->overlayHost()).first());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->paymentCode() && !dialog->paymentCode()->orderNo.isEmpty());
        shoot(ui.window.get(), QStringLiteral("cloud_purchase_payment"));
        const QString orderNo = dialog->paymentCode()->orderNo;
        await(ui.app.core->api.post(QStringLiteral("/dev/payOrder"), QJsonObject{{"orderNo", orderNo}}));
        QTRY_VERIFY(dialog->isPaid());
        QTRY_VERIFY(dialog->successButton()->isVisible());
        QTest::mouseClick(dialog->successButton(), Qt::LeftButton);
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/cloud-server"));
        QStringList bought;
        for (const cloud::CloudServerPtr &server : await(cloud::ServersApi(ui.app.core->api).getMyServers()))
            bought << server->id;
        for (const QString &id : ownedBefore)
            bought.removeAll(id);
        QCOMPARE(bought.size(), 1);

        // On the home page the new server installs, then stops.
        QTRY_VERIFY(current<CloudServerPage>());
        ServerList *list = current<CloudServerPage>()->serverList();
        QTRY_VERIFY(list->card(bought.first()));
        QTRY_COMPARE(list->card(bought.first())->chipLabel()->text(), QStringLiteral("安装中"));
        QTRY_COMPARE(list->card(bought.first())->chipLabel()->text(), QStringLiteral("已停止"));
    }

    void anotherServerIsPaidFromTheBalanceWithTheSmsCode() {
        const int before = int(await(cloud::ServersApi(ui.app.core->api).getMyServers()).size());
        ui.router->go(SelectGamePage::packagePath(1, QStringLiteral("方块世界")));
        QTRY_VERIFY(current<SelectPackagePage>());
        SelectPackagePage *page = current<SelectPackagePage>();
        QTRY_VERIFY(page->priceBar()->buyButton()->isActive());
        QTest::mouseClick(page->priceBar()->buyButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(ui.window->overlayHost()).size(), 1);
        auto *dialog = qobject_cast<PaymentDialog *>(OverlayDialog::openDialogs(ui.window->overlayHost()).first());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->paymentCode());
        QTest::mouseClick(dialog->payTypeTile(PaymentDialog::kBalance), Qt::LeftButton);
        QTRY_VERIFY(dialog->payButton()->isActive());
        ui.devServer.readOutput();
        QTest::mouseClick(dialog->codeInput()->sendButton(), Qt::LeftButton);
        // The code is sent after the block puzzle, solved as a person drags it.
        QPointer<BlockPuzzleCaptcha> captcha;
        QTRY_VERIFY((captcha = ui.window->findChild<BlockPuzzleCaptcha *>()));
        captcha->setTimings({0, 300, 100});
        QTRY_VERIFY(!captcha->backgroundImage().isNull());
        const int gap = solvePuzzle(captcha->backgroundImage(), captcha->pieceImage());
        const double handle = gap / BlockPuzzleCaptcha::kPieceTravel * BlockPuzzleCaptcha::kHandleTravel;
        auto *track = captcha->findChild<QWidget *>("captchaSlider");
        const QPoint start(22, 22);
        const QPoint end(22 + qRound(handle), 22);
        QTest::mousePress(track, Qt::LeftButton, {}, start);
        QTest::mouseMove(track, (start + end) / 2);
        QTest::mouseMove(track, end);
        QTest::mouseRelease(track, Qt::LeftButton, {}, end);
        static const QRegularExpression sent(QStringLiteral("\\[sms\\] balance code for \\S+: (\\d+)"));
        QString output;
        QTRY_VERIFY((output += ui.devServer.readOutput(), sent.match(output).hasMatch()));
        dialog->codeInput()->field()->setText(sent.match(output).captured(1));
        QTest::mouseClick(dialog->payButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->isPaid());
        QTRY_VERIFY(dialog->successButton()->isVisible());
        QTest::mouseClick(dialog->successButton(), Qt::LeftButton);
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/cloud-server"));
        QCOMPARE(int(await(cloud::ServersApi(ui.app.core->api).getMyServers()).size()), before + 1);
    }

    // However the member closes the success view of a paid purchase, the purchase goes on as after "确认": to
    // the server list, where the new server is.
    void aPaidPurchaseGoesOnHoweverItsSuccessViewCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("确认") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("a click outside") << "outside";
        QTest::newRow("the close icon") << "icon";
    }
    void aPaidPurchaseGoesOnHoweverItsSuccessViewCloses() {
        QFETCH(QString, how);
        const int before = int(await(cloud::ServersApi(ui.app.core->api).getMyServers()).size());
        ui.router->go(SelectGamePage::packagePath(1, QStringLiteral("方块世界")));
        QTRY_VERIFY(current<SelectPackagePage>());
        SelectPackagePage *page = current<SelectPackagePage>();
        QTRY_VERIFY(page->priceBar()->buyButton()->isActive());
        QTest::mouseClick(page->priceBar()->buyButton(), Qt::LeftButton);
        OverlayHost *host = ui.window->overlayHost();
        QTRY_COMPARE(OverlayDialog::openDialogs(host).size(), 1);
        QPointer<PaymentDialog> dialog = qobject_cast<PaymentDialog *>(OverlayDialog::openDialogs(host).first());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->paymentCode() && !dialog->paymentCode()->orderNo.isEmpty());
        await(ui.app.core->api.post(QStringLiteral("/dev/payOrder"),
                                    QJsonObject{{"orderNo", dialog->paymentCode()->orderNo}}));
        QTRY_VERIFY(dialog->successButton()->isVisible());
        if (how == "button") {
            QTest::mouseClick(dialog->successButton(), Qt::LeftButton);
        } else if (how == "escape") {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog.data(), Qt::Key_Escape);
        } else if (how == "outside") {
            // Beside the card, where the member sees the dimmed page.
            const QPoint beside = dialog->panel()->geometry().bottomRight() + QPoint(20, -20);
            QVERIFY(clickWhereShown(dialog, beside));
        } else {
            auto *icon = dialog->panel()->findChild<QWidget *>("paymentCloseButton");
            QVERIFY(icon && icon->isVisible());
            QVERIFY(clickWhereShown(icon, icon->rect().center()));
        }
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/cloud-server"));
        QCOMPARE(int(await(cloud::ServersApi(ui.app.core->api).getMyServers()).size()), before + 1);
    }

    void placeholdersWhileLoading() {
        // A server that never answers keeps every section on its placeholder.
        FakeApiServer silent;
        QVERIFY(silent.listen());
        silent.setFallback([](const RecordedRequest &) { return FakeReply::silence(); });
        ApiService api(silent.baseUrl());
        PurchaseServices services{
            api, ui.app.core->webSocket, ui.app.services->images, ui.app.toaster, ui.app.navigator, ui.app.core->user,
            {}};
        SelectPackagePage page(services, "3", "方块世界", {});
        page.resize(1100, 900);
        page.show();
        QTRY_COMPARE(silent.requestCount("/userCoupon/getCoupons"), 1);
        QVERIFY(page.isLoadingPrice());
        shoot(&page, QStringLiteral("cloud_purchase_loading"));
        SelectGamePage games(services, {});
        games.resize(1100, 700);
        games.show();
        shoot(&games, QStringLiteral("cloud_select_game_loading"));
    }
};

KIVO_TEST(TestPurchaseDevServer)
#include "test_purchase_devserver.moc"
