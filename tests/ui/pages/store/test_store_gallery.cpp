#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "api/user/user_api.h"
#include "api/wallet/user_property_api.h"
#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/selectable_label.h"
#include "frame/tour/app_tutorial_guide.h"
#include "images/image_loader.h"
#include "overlay/overlay_host.h"
#include "pages/store/cdk_page.h"
#include "pages/store/consume_record_page.h"
#include "pages/store/recharge_options_widget.h"
#include "pages/store/store_page.h"
#include "payments/payment_dialog.h"
#include "payments/qr_code_view.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "services/api_service.h"
#include "services/preferences.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "utils/start_detached.h"
#include "views/common_table.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

using namespace kivo;
using namespace kivo::test;

// The store against the development server: a whole top-up on one machine, and the store, its
// dialogs and the payment forms in the dark and light themes under tests/gallery/ of the build tree.
class TestStoreGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    static QString folder() { return kivo::test::buildPath(QStringLiteral("gallery")); }

    void shoot(const QString &name) {
        QVERIFY(ui.shoot(name));
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }

    StorePage *storePage() { return qobject_cast<StorePage *>(ui.router->currentPage()); }

    // Closed and faded out, so the next shot does not catch a dialog on its way out.
    void closeDialogs() {
        OverlayHost *host = ui.window->overlayHost();
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(host))
            dialog->close();
        QTRY_VERIFY(std::ranges::none_of(host->findChildren<OverlayDialog *>(QString(), Qt::FindDirectChildrenOnly),
                                         [](OverlayDialog *dialog) { return dialog->isVisible(); }));
    }

    // The only open dialog, once its opening fade has run.
    OverlayDialog *settledDialog() {
        const auto open = OverlayDialog::openDialogs(ui.window->overlayHost());
        if (open.size() != 1)
            return nullptr;
        OverlayDialog *dialog = open.first();
        if (!QTest::qWaitFor([dialog] { return !dialog->panel()->graphicsEffect(); }, ::kivo::test::kWaitBoundMs))
            return nullptr;
        return dialog;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        await(ui.app.core->webSocket.connect());
        QTRY_VERIFY(ui.app.core->webSocket.isConnected());
        ui.router->go(QStringLiteral("/store"));
        QTRY_VERIFY(storePage());
        QTRY_VERIFY(storePage()->balance() != QLatin1String("--"));
    }
    void cleanupTestCase() {
        if (ui.window) {
            closeDialogs();
            ui.app.core->webSocket.disconnect();
        }
        ui.stop();
    }

    void storePageShot() { shoot(QStringLiteral("store")); }

    // The backdrop lies under a dark veil in every theme, so the light logo and notice on it stay readable.
    void backdropVeilIsDark_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("dark") << int(ThemeType::dark);
        QTest::newRow("light") << int(ThemeType::light);
    }
    void backdropVeilIsDark() {
        QFETCH(int, theme);
        ThemeProvider::instance().setThemeType(ThemeType(theme));
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        const QImage shot = storePage()->grab().toImage();
        auto *notice = storePage()->findChild<QLabel *>(QStringLiteral("storeComingSoon"));
        const QColor noticeText = notice->palette().color(notice->foregroundRole());
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        // A corner that only the backdrop and its veil cover.
        const QColor corner = shot.pixelColor(8, shot.height() - 8);
        QVERIFY2(corner.lightness() < 128, qPrintable(corner.name()));
        // The notice under the title is light on it.
        QVERIFY2(noticeText.lightness() > 160, qPrintable(noticeText.name()));
    }

    void aTopUpCompletesOnOneMachine() {
        StorePage *store = storePage();
        const double before = store->balance().toDouble();
        QTest::mouseClick(store->actionButton(QStringLiteral("充值")), Qt::LeftButton);
        QTRY_VERIFY(store->rechargeDialog());
        PaymentDialog *dialog = store->rechargeDialog();
        QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
        const QString firstOrder = dialog->paymentCode()->orderNo;
        auto *picker = dialog->findChild<RechargeOptionsWidget *>();
        QTest::mouseClick(picker->cards().at(1), Qt::LeftButton); // 30
        QCOMPARE(dialog->amount(), QStringLiteral("30"));
        QTRY_VERIFY(dialog->paymentCode() && dialog->paymentCode()->orderNo != firstOrder);
        QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
        const PaymentQRCode order = *dialog->paymentCode();
        QVERIFY(order.qrCode.contains(order.orderNo));
        QVERIFY(dialog->qrCodeView()->image().save(QDir(folder()).filePath("payment_qr.png")));
        QFile text(QDir(folder()).filePath("payment_qr.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(order.qrCode.toUtf8());
        text.close();
        QVERIFY(settledDialog());
        shoot(QStringLiteral("payment_qr"));

        // The development server's pay control marks the order paid and pushes "pay_notice".
        const QJsonObject paid{{"orderNo", order.orderNo}};
        await(ui.app.core->api.post(QStringLiteral("/dev/payOrder"), paid));
        QTRY_VERIFY(dialog->isPaid());
        QTRY_VERIFY(dialog->successView()->isVisible());
        shoot(QStringLiteral("payment_success"));
        QTest::mouseClick(dialog->successButton(), Qt::LeftButton);
        QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty());
        QTRY_COMPARE(store->balance().toDouble(), before + 30);
        QCOMPARE(store->balanceLabel()->text(), QString::number(before + 30));
    }

    // An amount typed beyond what an order can carry is refused: the earlier order's code leaves the screen.
    void aTypedAmountBeyondRangeIsRefused() {
        StorePage *store = storePage();
        QTest::mouseClick(store->actionButton(QStringLiteral("充值")), Qt::LeftButton);
        QTRY_VERIFY(store->rechargeDialog());
        PaymentDialog *dialog = store->rechargeDialog();
        QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
        auto *picker = dialog->findChild<RechargeOptionsWidget *>();
        picker->setDebounceMs(30);
        picker->setFocusDelayMs(0);
        QTest::mouseClick(picker->customCard(), Qt::LeftButton);
        QTRY_VERIFY(picker->customCard()->field()->hasFocus());
        QTest::keyClicks(picker->customCard()->field(), QStringLiteral("99999999999999999999"));
        QTRY_VERIFY(!picker->hasPendingReport());
        QCOMPARE(dialog->amount(), QStringLiteral("--"));
        QCOMPARE(dialog->orderAmountLabel()->text(), QStringLiteral("¥ --"));
        QTRY_COMPARE(dialog->currentCodeView(), dialog->failureView());

        QTest::keyClick(picker->customCard()->field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker->customCard()->field(), QStringLiteral("2500"));
        QTRY_COMPARE(dialog->amount(), QStringLiteral("2500"));
        QCOMPARE(dialog->orderAmountLabel()->text(), QStringLiteral("¥ 2500"));
        closeDialogs();
    }

    void balanceFormShot() {
        ApiService *api = &ui.app.core->api;
        // No purchase page exists yet: a top-up order stands in for the order the balance would pay.
        PaymentDialog::GetQrCode getCode = [api](QString payType) -> QCoro::Task<std::optional<PaymentQRCode>> {
            UserPropertyApi client(*api);
            const QString wallet = payType == PaymentDialog::kBalance ? PaymentDialog::kWeChat : payType;
            const PaymentQRCode code = co_await client.balanceRecharge(wallet, 30.5);
            co_return code;
        };
        startDetached(PaymentDialog::show(
            storePage(), {ui.app.core->api, ui.app.core->webSocket, ui.app.services->images, ui.app.services->toaster},
            QStringLiteral("30.5"), {}, [] {}, getCode));
        QTRY_COMPARE(OverlayDialog::openDialogs(ui.window->overlayHost()).size(), 1);
        auto *dialog = qobject_cast<PaymentDialog *>(OverlayDialog::openDialogs(ui.window->overlayHost()).first());
        QVERIFY(dialog);
        QVERIFY(settledDialog());
        QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
        dialog->choosePayType(PaymentDialog::kBalance);
        QTRY_COMPARE(dialog->currentCodeView(), dialog->balanceView());
        QTRY_VERIFY(dialog->remainingBalance() != QLatin1String("--"));
        QTRY_VERIFY(dialog->payButton()->isActive());
        QCOMPARE(dialog->balanceValueLabel(QStringLiteral("手机号码"))->text(), QStringLiteral("138****8000"));
        shoot(QStringLiteral("payment_balance"));
        closeDialogs();
    }

    void recordsShot() {
        QTest::mouseClick(storePage()->actionButton(QStringLiteral("消费记录")), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(ui.window->overlayHost()).size(), 1);
        QVERIFY(settledDialog());
        auto *records = OverlayDialog::openDialogs(ui.window->overlayHost()).first()->findChild<ConsumeRecordPage *>();
        QVERIFY(records);
        QTRY_VERIFY(records->table()->rowCount() > 0);
        QTRY_VERIFY(!records->isLoading());
        shoot(QStringLiteral("store_records"));
        closeDialogs();
    }

    // A filter chosen by keys in the window: the focus stays on its pill and Escape then closes the records.
    void aFilterChosenByKeysThenEscapeCloses() {
        QTest::mouseClick(storePage()->actionButton(QStringLiteral("消费记录")), Qt::LeftButton);
        QVERIFY(settledDialog());
        OverlayDialog *dialog = OverlayDialog::openDialogs(ui.window->overlayHost()).first();
        auto *records = dialog->findChild<ConsumeRecordPage *>();
        QTRY_VERIFY(!records->isLoading());
        auto *expired = records->findChild<QWidget *>(QStringLiteral("statusButton_过期"));
        QVERIFY(expired);
        ui.window->activateWindow();
        QTRY_VERIFY(ui.window->isActiveWindow());
        for (int i = 0; i < 40 && QApplication::focusWidget() != expired; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ui.window.get(), Qt::Key_Tab);
        QVERIFY(expired->hasFocus());
        QTest::keyClick(expired, Qt::Key_Return);
        QTRY_VERIFY(records->isLoading());
        QTRY_VERIFY(!records->isLoading());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus == expired, focus ? focus->metaObject()->className() : "no focus");
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty());
    }

    // An order number's right-click menu in the window: only 复制 and 全选; 复制 puts the number on the clipboard,
    // 全选 selects it whole.
    void anOrderNumberOffersCopyAndSelectAll() {
        QTest::mouseClick(storePage()->actionButton(QStringLiteral("消费记录")), Qt::LeftButton);
        QVERIFY(settledDialog());
        OverlayDialog *dialog = OverlayDialog::openDialogs(ui.window->overlayHost()).first();
        auto *records = dialog->findChild<ConsumeRecordPage *>();
        QTRY_VERIFY(records->table()->rowCount() > 0);
        QTRY_VERIFY(records->table()->rowWidget(0)->isVisible());
        auto *number = records->table()->rowWidget(0)->findChild<SelectableLabel *>(QStringLiteral("orderNo"));
        QVERIFY(number);
        const QString orderNo = records->records().first().orderNo;
        QCOMPARE(number->text(), orderNo);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        const auto openMenu = [&]() -> CustomContextMenu * {
            const QPoint at = number->mapTo(ui.window.get(), number->rect().center());
            QTest::mouseClick(ui.window->windowHandle(), Qt::RightButton, {}, at);
            CustomContextMenu *menu = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    const auto open = OverlayDialog::openDialogs(ui.window->overlayHost());
                    return !open.isEmpty() && (menu = qobject_cast<CustomContextMenu *>(open.last())) != nullptr;
                },
                kWaitBoundMs);
            return menu;
        };
        const auto entry = [](CustomContextMenu *menu, const QString &text) -> QWidget * {
            for (QWidget *w : menu->entries())
                if (auto *e = qobject_cast<ContextMenuEntry *>(w); e && e->text() == text)
                    return e;
            return nullptr;
        };
        CustomContextMenu *menu = openMenu();
        QVERIFY(menu);
        QStringList texts;
        for (QWidget *w : menu->entries())
            texts << qobject_cast<ContextMenuEntry *>(w)->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("复制"), QStringLiteral("全选")}));
        QPointer<CustomContextMenu> first(menu);
        QTest::mouseClick(entry(menu, QStringLiteral("复制")), Qt::LeftButton);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), orderNo);
        // Gone, with its fade, before the next right click.
        QTRY_VERIFY(!first);

        menu = openMenu();
        QVERIFY(menu);
        QTest::mouseClick(entry(menu, QStringLiteral("全选")), Qt::LeftButton);
        QTRY_COMPARE(number->selectedText(), orderNo);
        closeDialogs();
    }

    void redeemShot() {
        QTest::mouseClick(storePage()->actionButton(QStringLiteral("CDK兑换")), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(ui.window->overlayHost()).size(), 1);
        QVERIFY(settledDialog());
        auto *cdk = OverlayDialog::openDialogs(ui.window->overlayHost()).first()->findChild<CDKPage *>();
        QVERIFY(cdk);
        QTRY_VERIFY(cdk->table()->rowCount() > 0);
        cdk->codeField()->setText(QStringLiteral("KIVO-DEMO-2024"));
        shoot(QStringLiteral("store_cdk"));
        closeDialogs();
    }
};

KIVO_TEST(TestStoreGallery)
#include "test_store_gallery.moc"
