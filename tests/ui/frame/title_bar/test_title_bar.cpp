#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/store_services_fixture.h"

#include "controls/close_button.h"
#include "dialogs/overlay_dialog.h"
#include "frame/title_bar/custom_close_button.h"
#include "frame/title_bar/title_bar.h"
#include "frame/title_bar/window_buttons.h"
#include "frame/tour/app_tutorial_guide.h"
#include "pages/store/cdk_page.h"
#include "pages/store/store_page.h"
#include "routes/app_router.h"
#include "tooltips/custom_tooltip.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;
using namespace kivo::test;

class TestTitleBar : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    TitleBar *bar = nullptr;
    StoreServicesFixture storeBed;

    static QString tooltipOf(QWidget *widget) {
        auto *tip = widget->findChild<CustomTooltip *>(QString(), Qt::FindDirectChildrenOnly);
        return tip ? tip->message() : QString();
    }

    std::unique_ptr<AppRouter> makeRouter() {
        std::vector<RouteDefinition> routes;
        routes.push_back(RouteDefinition::makePage(QStringLiteral("/games/rooms/:gameId"),
                                                   [](const RouteState &) { return new QWidget; }));
        routes.push_back(RouteDefinition::makePage(
            QStringLiteral("/store"), [this](const RouteState &) { return new StorePage(storeBed.services()); }));
        auto router = std::make_unique<AppRouter>(
            std::move(routes), [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        Navigator::install(router.get());
        return router;
    }

private slots:
    void init() {
        kit = std::make_unique<KitWindow>();
        bar = new TitleBar(storeBed.services(), kit->window.get());
        bar->setGeometry(72, 0, 1280 - 72, TitleBar::kHeight);
        bar->show();
    }
    void cleanup() {
        kit.reset();
        Navigator::install(nullptr);
    }

    void barLaysOutTheShortcutsAndButtons() {
        QCOMPARE(bar->height(), 32);
        QCOMPARE(bar->cdkButton()->objectName(), AppTutorialGuide::kCdkTarget);
        QCOMPARE(tooltipOf(bar->cdkButton()), QStringLiteral("CDK兑换"));
        QCOMPARE(tooltipOf(bar->storeButton()), QStringLiteral("商城"));
        QCOMPARE(tooltipOf(bar->settingsButton()), QStringLiteral("设置"));
        QCOMPARE(bar->cdkButton()->width(), 34);
        QCOMPARE(bar->settingsButton()->width(), 32);
        WindowButtons *buttons = bar->windowButtons();
        QCOMPARE(buttons->minimizeButton()->tooltipText(), QStringLiteral("最小化"));
        QCOMPARE(buttons->maximizeButton()->tooltipText(), QStringLiteral("最大化"));
        QCOMPARE(buttons->closeButton()->tooltipText(), QStringLiteral("关闭"));
        // The window buttons close the row at the right edge.
        QCOMPARE(buttons->mapTo(bar, QPoint(buttons->width(), 0)).x(), bar->width());
        QVERIFY(bar->dragArea()->width() > 600);
        QCOMPARE(bar->cdkButton()->cursor().shape(), Qt::PointingHandCursor);
    }

    void closeButtonColoursFollowThePointer() {
        // Inside the offscreen screen, where the pointer can go.
        bar->setGeometry(72, 0, 600, TitleBar::kHeight);
        CaptionButton *close = bar->windowButtons()->closeButton();
        QCOMPARE(close->backgroundColor(), QColor(Qt::transparent));
        QTest::mouseMove(close, close->rect().center());
        QTRY_COMPARE(close->backgroundColor(), QColor(0xFFF44336u));
        QCOMPARE(close->glyphColor(), QColor(Qt::white));
        close->setDown(true);
        QCOMPARE(close->backgroundColor(), QColor(0xFFC62828u));
        close->setDown(false);
        CaptionButton *minimize = bar->windowButtons()->minimizeButton();
        QTest::mouseMove(minimize, minimize->rect().center());
        QTRY_COMPARE(minimize->backgroundColor(), QColor(0xFF616161u));
    }

    void doubleClickMaximisesAndRestores() {
        CaptionButton *middle = bar->windowButtons()->maximizeButton();
        QTest::mouseDClick(bar->dragArea(), Qt::LeftButton, {}, QPoint(20, 10));
        QTRY_VERIFY(kit->window->isMaximized());
        QTRY_COMPARE(middle->tooltipText(), QStringLiteral("还原"));
        QCOMPARE(middle->glyph(), QStringLiteral("filter_none"));
        QTest::mouseDClick(bar->dragArea(), Qt::LeftButton, {}, QPoint(20, 10));
        QTRY_VERIFY(!kit->window->isMaximized());
        QTRY_COMPARE(middle->tooltipText(), QStringLiteral("最大化"));
        // The middle button does the same, and follows a change made elsewhere.
        QTest::mouseClick(middle, Qt::LeftButton);
        QTRY_COMPARE(middle->tooltipText(), QStringLiteral("还原"));
        kit->window->showNormal();
        QTRY_COMPARE(middle->tooltipText(), QStringLiteral("最大化"));
    }

    void closeButtonHandsOverToTheExitHandling() {
        int presses = 0;
        bar->windowButtons()->closeButton()->setCloseHandler([&] { ++presses; });
        QTest::mouseClick(bar->windowButtons()->closeButton(), Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void storeRoundTripKeepsTheExtra() {
        auto router = makeRouter();
        const QVariantMap roomsExtra{{QStringLiteral("gameTitle"), QStringLiteral("我的世界")},
                                     {QStringLiteral("gameClassId"), QStringLiteral("3")}};
        router->go(QStringLiteral("/games/rooms/42"), roomsExtra);
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/games/rooms/42"));

        QTest::mouseClick(bar->storeButton(), Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/store"));
        const QVariantMap extra = router->currentExtra().toMap();
        QCOMPARE(extra.value("from").toString(), QStringLiteral("/games/rooms/42"));
        QCOMPARE(extra.value("fromExtra").toMap(), roomsExtra);

        // On the store itself the button does nothing.
        QTest::mouseClick(bar->storeButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(router->currentExtra().toMap().value("from").toString(), QStringLiteral("/games/rooms/42"));

        auto *store = qobject_cast<StorePage *>(router->currentPage());
        QVERIFY(store);
        QTest::mouseClick(store->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/games/rooms/42"));
        QCOMPARE(router->currentExtra().toMap(), roomsExtra);
    }

    void storeCloseWithoutOriginClosesTheRouteIfItCan_data() {
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<QString>("after");
        QTest::newRow("pushed over rooms") << true << "/games/rooms/7";
        QTest::newRow("nothing below") << false << "/store";
    }
    void storeCloseWithoutOriginClosesTheRouteIfItCan() {
        QFETCH(bool, pushed);
        QFETCH(QString, after);
        auto router = makeRouter();
        if (pushed) {
            router->go(QStringLiteral("/games/rooms/7"));
            QTRY_COMPARE(router->currentLocation(), QStringLiteral("/games/rooms/7"));
            router->push(QStringLiteral("/store"), QStringLiteral("not a map"));
        } else {
            router->go(QStringLiteral("/store"));
        }
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/store"));
        auto *store = qobject_cast<StorePage *>(router->currentPage());
        QVERIFY(store);
        QTest::mouseClick(store->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation(), after);
    }

    void redeemDialogClosesOnATapOutside() {
        QTest::mouseClick(bar->cdkButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(kit->host).size(), 1);
        OverlayDialog *dialog = OverlayDialog::openDialogs(kit->host).first();
        QVERIFY(dialog->findChild<CDKPage *>());
        QTRY_VERIFY(dialog->panel()->width() > 0);
        QVERIFY(dialog->panel()->width() <= 880);
        QVERIFY(dialog->panel()->geometry().top() >= 24);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 700));
        QTRY_VERIFY(OverlayDialog::openDialogs(kit->host).isEmpty());
    }

    void redeemDialogIsNarrowerInASmallWindow() {
        kit->window->resize(700, 500);
        QTest::mouseClick(bar->cdkButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(kit->host).size(), 1);
        OverlayDialog *dialog = OverlayDialog::openDialogs(kit->host).first();
        QTRY_COMPARE(dialog->panel()->geometry().left(), 24);
        QCOMPARE(dialog->panel()->width(), 700 - 48);
    }

    void settingsAsksTheFrameForTheOverlay() {
        QSignalSpy asked(bar, &TitleBar::settingsRequested);
        QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
    }
};

KIVO_TEST(TestTitleBar)
#include "test_title_bar.moc"
