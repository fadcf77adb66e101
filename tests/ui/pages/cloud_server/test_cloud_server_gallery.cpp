#include "test_helpers.h"
#include "test_registry.h"

#include "app/main_window.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/loading/backup_list_skeleton.h"
#include "cloud_server/widgets/loading/coupon_grid_skeleton.h"
#include "cloud_server/widgets/loading/cycle_grid_skeleton.h"
#include "cloud_server/widgets/loading/database_list_skeleton.h"
#include "cloud_server/widgets/loading/egg_grid_skeleton.h"
#include "cloud_server/widgets/loading/game_card_skeleton.h"
#include "cloud_server/widgets/loading/game_settings_skeleton.h"
#include "cloud_server/widgets/loading/integration_grid_skeleton.h"
#include "cloud_server/widgets/loading/package_grid_skeleton.h"
#include "cloud_server/widgets/loading/port_list_skeleton.h"
#include "cloud_server/widgets/loading/processor_node_skeleton.h"
#include "cloud_server/widgets/loading/server_list_skeleton.h"
#include "cloud_server/widgets/no_server_placeholder.h"
#include "cloud_server/widgets/server_state_chip.h"
#include "cloud_server/widgets/server_status_tooltip.h"
#include "overlay/overlay_host.h"
#include "popups/popup_overlay.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "theme/tokens/server_status_colors.h"

#include <QDir>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;
using namespace kivo::test;

// The cloud-server placeholders, the state legend and the no-server page on the main window in the dark and
// light themes, saved under tests/gallery/ of the build tree.
class TestCloudServerGallery : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

    void shoot(const QString &name) {
        const QString folder = kivo::test::buildPath(QStringLiteral("gallery"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

    static QWidget *column(const QList<QWidget *> &parts) {
        auto *screen = new QWidget;
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        for (QWidget *part : parts)
            layout->addWidget(part);
        layout->addStretch(1);
        return screen;
    }

private slots:
    void initTestCase() { AppStyle::install(); }
    void init() {
        window = std::make_unique<MainWindow>();
        window->resize(1100, 720);
        OverlayHost::setMain(window->overlayHost());
        window->show();
    }
    void cleanup() {
        OverlayHost::setMain(nullptr);
        window.reset();
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }

    void screens_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("dark") << int(ThemeType::dark) << QStringLiteral("dark");
        QTest::newRow("light") << int(ThemeType::light) << QStringLiteral("light");
    }
    void screens() {
        QFETCH(int, theme);
        QFETCH(QString, suffix);
        ThemeProvider::instance().setThemeType(ThemeType(theme));
        AppStyle::applyTheme(ThemeProvider::instance().theme());

        window->setScreen(column(
            {new CloudServerPageTitle(QStringLiteral("备份"),
                                      QStringLiteral("在此页面可以创建和管理服务器备份，以防服务器数据丢失或损坏"),
                                      QStringLiteral("backup")),
             new ServerListSkeleton, new BackupListSkeleton}));
        shoot(QStringLiteral("cloud_server_lists_a_") + suffix);
        window->setScreen(column({new DatabaseListSkeleton, new PortListSkeleton}));
        shoot(QStringLiteral("cloud_server_lists_b_") + suffix);

        auto *games = new QWidget;
        auto *gameRow = new QHBoxLayout(games);
        gameRow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 3; ++i)
            gameRow->addWidget(new GameCardSkeleton);
        gameRow->addStretch(1);
        window->setScreen(column({new ProcessorNodeSkeleton, new CycleGridSkeleton, new CouponGridSkeleton, games,
                                  new IntegrationGridSkeleton}));
        shoot(QStringLiteral("cloud_server_grids_a_") + suffix);
        window->setScreen(column({new EggGridSkeleton, new PackageGridSkeleton}));
        shoot(QStringLiteral("cloud_server_grids_b_") + suffix);
        auto *settings = new QScrollArea;
        settings->setWidgetResizable(true);
        settings->setWidget(new GameSettingsSkeleton);
        window->setScreen(settings);
        shoot(QStringLiteral("cloud_server_settings_skeleton_") + suffix);

        auto *noServer = new NoServerPlaceholder;
        window->setScreen(noServer);
        // Everything fits the window: no scroll bar once the layout has settled.
        QTRY_VERIFY(!noServer->scrollArea()->verticalScrollBar()->isVisible());
        shoot(QStringLiteral("cloud_server_no_server_") + suffix);

        auto *chip = new ServerStateChip(QStringLiteral("运行中"), tokens::serverStatus().running);
        PopupOverlay *popup = ServerStatusTooltip::attachTo(chip, PopupDirection::bottom, QPoint(-50, 448));
        auto *screen = new QWidget;
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(40, 40, 40, 40);
        layout->addWidget(popup, 0, Qt::AlignTop | Qt::AlignHCenter);
        layout->addStretch(1);
        window->setScreen(screen);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::mouseMove(chip, chip->rect().center());
        QTRY_VERIFY(popup->card() && popup->card()->isVisible());
        shoot(QStringLiteral("cloud_server_legend_") + suffix);
        QTest::mouseMove(window.get(), QPoint(window->width() - 5, 5));
        QTRY_VERIFY(!popup->card());
    }
};

KIVO_TEST(TestCloudServerGallery)
#include "test_cloud_server_gallery.moc"
