#include "test_helpers.h"
#include "test_registry.h"

#include "cloud_server/widgets/loading/backup_list_skeleton.h"
#include "cloud_server/widgets/loading/coupon_grid_skeleton.h"
#include "cloud_server/widgets/loading/cycle_grid_skeleton.h"
#include "cloud_server/widgets/loading/database_list_skeleton.h"
#include "cloud_server/widgets/loading/egg_grid_skeleton.h"
#include "cloud_server/widgets/loading/game_card_skeleton.h"
#include "cloud_server/widgets/loading/game_settings_skeleton.h"
#include "cloud_server/widgets/loading/integration_grid_skeleton.h"
#include "cloud_server/widgets/loading/package_card_skeleton.h"
#include "cloud_server/widgets/loading/package_grid_skeleton.h"
#include "cloud_server/widgets/loading/port_list_skeleton.h"
#include "cloud_server/widgets/loading/processor_node_skeleton.h"
#include "cloud_server/widgets/loading/server_list_skeleton.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

using namespace kivo;
using namespace kivo::test;

namespace {

using SkeletonFactory = std::function<QWidget *()>;

const QList<std::pair<const char *, SkeletonFactory>> &allSkeletons() {
    static const QList<std::pair<const char *, SkeletonFactory>> list{
        {"server list", [] { return new ServerListSkeleton; }},
        {"backup list", [] { return new BackupListSkeleton; }},
        {"database list", [] { return new DatabaseListSkeleton; }},
        {"port list", [] { return new PortListSkeleton; }},
        {"game settings", [] { return new GameSettingsSkeleton; }},
        {"game card", [] { return new GameCardSkeleton; }},
        {"cycle grid", [] { return new CycleGridSkeleton; }},
        {"egg grid", [] { return new EggGridSkeleton; }},
        {"integration grid", [] { return new IntegrationGridSkeleton; }},
        {"package grid", [] { return new PackageGridSkeleton; }},
        {"processor nodes", [] { return new ProcessorNodeSkeleton; }},
        {"coupon grid", [] { return new CouponGridSkeleton; }},
    };
    return list;
}

// The placeholder itself when it animates, and every animated card inside it.
QList<SkeletonView *> animatedParts(QWidget *skeleton) {
    QList<SkeletonView *> parts = skeleton->findChildren<SkeletonView *>();
    if (auto *self = qobject_cast<SkeletonView *>(skeleton))
        parts.prepend(self);
    return parts;
}

} // namespace

class TestCloudServerSkeletons : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> host;

    QWidget *place(QWidget *skeleton, int width) {
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(skeleton, 0, Qt::AlignTop | Qt::AlignLeft);
        skeleton->setFixedWidth(width);
        host->resize(width, 1400);
        host->show();
        if (!QTest::qWaitForWindowExposed(host.get()))
            return nullptr;
        return skeleton;
    }

private slots:
    void initTestCase() {
        AppStyle::install();
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }
    void init() { host = std::make_unique<QWidget>(); }
    void cleanup() { host.reset(); }

    void gridsFollowTheWidth_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("cardWidth");
        QTest::newRow("packages in 520") << "package" << 520 << 3 << (520 - 24) / 3.0;
        QTest::newRow("packages in 400: capped") << "package" << 400 << 2 << 180.0;
        QTest::newRow("packages in 150") << "package" << 150 << 1 << 150.0;
        QTest::newRow("packages in 1000") << "package" << 1000 << 5 << 180.0;
        QTest::newRow("eggs in 150") << "egg" << 150 << 1 << 150.0;
        QTest::newRow("eggs in 350") << "egg" << 350 << 2 << 169.0;
        QTest::newRow("eggs in 170: one, capped") << "egg" << 170 << 1 << 160.0;
        QTest::newRow("eggs in 600") << "egg" << 600 << 3 << (600 - 24) / 3.0;
    }
    void gridsFollowTheWidth() {
        QFETCH(QString, grid);
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(qreal, cardWidth);
        // The cards as they stand in the grid at that width.
        QList<QRectF> cards;
        if (grid == QLatin1String("package")) {
            QCOMPARE(PackageGridSkeleton::columnsFor(width), columns);
            QCOMPARE(PackageGridSkeleton::cardWidthFor(width), cardWidth);
            auto *skeleton = qobject_cast<PackageGridSkeleton *>(place(new PackageGridSkeleton, width));
            QVERIFY(skeleton);
            for (PackageCardSkeleton *card : skeleton->cards())
                cards.append(QRectF(card->geometry()));
            QCOMPARE(skeleton->height(), skeleton->heightForWidth(width));
        } else {
            QCOMPARE(EggGridSkeleton::columnsFor(width), columns);
            QCOMPARE(EggGridSkeleton::cardWidthFor(width), cardWidth);
            auto *skeleton = qobject_cast<EggGridSkeleton *>(place(new EggGridSkeleton, width));
            QVERIFY(skeleton);
            cards = skeleton->cardRects();
        }
        QSet<int> firstRow;
        for (const QRectF &card : cards) {
            QVERIFY(qAbs(card.width() - cardWidth) < 1);
            QVERIFY2(card.right() <= width + 0.5, "a card runs past the width");
            if (qRound(card.top()) == 0)
                firstRow.insert(qRound(card.left()));
        }
        QCOMPARE(firstRow.size(), qMin(columns, int(cards.size())));
    }

    void animatesOnlyWhileShown_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < allSkeletons().size(); ++i)
            QTest::newRow(allSkeletons().at(i).first) << i;
    }
    void animatesOnlyWhileShown() {
        QFETCH(int, index);
        QWidget *skeleton = allSkeletons().at(index).second();
        const QList<SkeletonView *> parts = animatedParts(skeleton);
        QVERIFY(!parts.isEmpty());
        for (SkeletonView *part : parts)
            QVERIFY(!part->isAnimating()); // not before it is shown
        QVERIFY(place(skeleton, 900));
        for (SkeletonView *part : parts)
            QVERIFY(part->isAnimating());
        host->hide();
        for (SkeletonView *part : parts)
            QVERIFY(!part->isAnimating());
        host->show();
        for (SkeletonView *part : parts)
            QVERIFY(part->isAnimating());
        skeleton->hide();
        for (SkeletonView *part : parts)
            QVERIFY(!part->isAnimating());
    }

    void settingsItemsCycleThroughTheirFieldShapes() {
        using F = GameSettingsSkeleton::Field;
        QCOMPARE(GameSettingsSkeleton::fields(),
                 (QList<F>{F::switchField, F::textField, F::dropDown, F::switchField, F::textField}));
    }

    // The list placeholders keep their light greys in every theme.
    void listBlocksAreLightInBothThemes_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("dark") << int(ThemeType::dark);
        QTest::newRow("light") << int(ThemeType::light);
    }
    void listBlocksAreLightInBothThemes() {
        QFETCH(int, theme);
        ThemeProvider::instance().setThemeType(ThemeType(theme));
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        auto *skeleton = qobject_cast<ServerListSkeleton *>(place(new ServerListSkeleton, 800));
        QVERIFY(skeleton);
        const QImage shot = skeleton->grab().toImage();
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        const QRectF card = skeleton->cardRects().first();
        // The middle of the thumbnail block.
        const QColor block = shot.pixelColor(QPointF(card.left() + 4 + 16 + 30, card.top() + 16 + 30).toPoint() *
                                             shot.devicePixelRatio());
        QVERIFY2(block.lightness() >= 0xDD, qPrintable(block.name()));
    }
};

KIVO_TEST(TestCloudServerSkeletons)
#include "test_cloud_server_skeletons.moc"
