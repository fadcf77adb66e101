#include "test_helpers.h"
#include "test_registry.h"

#include "app/main_window.h"
#include "build_settings.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/feature_card.h"
#include "cloud_server/widgets/hover_scale_image.h"
#include "cloud_server/widgets/no_server_placeholder.h"
#include "cloud_server/widgets/server_state_chip.h"
#include "cloud_server/widgets/server_status_tooltip.h"
#include "controls/app_button.h"
#include "overlay/overlay_host.h"
#include "popups/popup_overlay.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;
using namespace kivo::test;

// The cloud-server pages' shared widgets inside the real main window with its overlay host.
class TestCloudServerWidgets : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

    // A screen holding `widget` at its top left, shown as the main window's content.
    void showScreen(QWidget *widget, Qt::Alignment alignment = Qt::AlignTop | Qt::AlignLeft) {
        auto *screen = new QWidget;
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(40, 40, 40, 40);
        layout->addWidget(widget, 0, alignment);
        layout->addStretch(1);
        window->setScreen(screen);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void initTestCase() {
        AppStyle::install();
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }
    void init() {
        window = std::make_unique<MainWindow>();
        window->resize(1100, 720);
        OverlayHost::setMain(window->overlayHost());
        window->show();
    }
    void cleanup() {
        OverlayHost::setMain(nullptr);
        window.reset();
    }

    void legendShowsNineStatesWhileThePointerIsOnTheChip() {
        auto *chip = new ServerStateChip(QStringLiteral("运行中"), QColor::fromRgba(0xFF4CAF50));
        PopupOverlay *popup = ServerStatusTooltip::attachTo(chip, PopupDirection::bottom, QPoint(-50, 448));
        showScreen(popup, Qt::AlignTop | Qt::AlignHCenter);
        QVERIFY(!popup->card());

        QTest::mouseMove(chip, chip->rect().center());
        QTRY_VERIFY(popup->card());
        auto *legend = popup->card()->findChild<ServerStatusTooltip *>();
        QVERIFY(legend);
        QTRY_VERIFY(legend->isVisible());
        QVERIFY(legend->width() >= 280 && legend->width() <= 340);
        QCOMPARE(legend->findChild<QLabel *>(QStringLiteral("statusLegendHeading"))->text(),
                 QStringLiteral("服务器运行状态说明:"));

        const QList<std::tuple<QString, QRgb, QString>> expected{
            {QStringLiteral("运行中"), 0xFF4CAF50,
             QStringLiteral("服务器正常运行中，只有在本状态时游戏才可以正常连接")},
            {QStringLiteral("已停止"), 0xFFE53935, QStringLiteral("服务器已停止运行")},
            {QStringLiteral("停止中"), 0xFFE53935,
             QStringLiteral("服务器正在停止中，停止中的服务器可能正在保存存档，强行停止可能会回档")},
            {QStringLiteral("启动中"), 0xFFFFEB3B,
             QStringLiteral("服务器正在启动中，启动时长和服务器配置、游戏包大小有关，请耐心等待")},
            {QStringLiteral("安装中"), 0xFFFF9800,
             QStringLiteral("服务器正在安装游戏服务端，安装时长和服务器配置、游戏包大小有关，请耐心等待")},
            {QStringLiteral("回档中"), 0xFFFFEB3B, QStringLiteral("服务器正在恢复备份数据")},
            {QStringLiteral("已过期"), 0xFFE53935, QStringLiteral("服务器已过期，需要续费")},
            {QStringLiteral("正在连接"), 0xFF757575, QStringLiteral("柯沃客户端正在与您的服务器建立连接")},
            {QStringLiteral("无法连接，我们正在修复中"), 0xFFE53935,
             QStringLiteral("服务器停机维护，黑客攻击，或者服务器故障会出现此状态，请联系我们客服人员处理")},
        };
        const QList<QWidget *> rows = legend->findChildren<QWidget *>(QStringLiteral("statusLegendRow"));
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            const auto &[label, colour, explanation] = expected.at(i);
            auto *rowChip = rows.at(i)->findChild<ServerStateChip *>();
            auto *text = rows.at(i)->findChild<QLabel *>(QStringLiteral("statusExplanation"));
            QCOMPARE(rowChip->text(), label);
            QCOMPARE(rowChip->color().rgba(), colour);
            QCOMPARE(text->text(), explanation);
            QVERIFY2(text->height() >= text->heightForWidth(text->width()), qPrintable(label)); // not clipped
            QVERIFY(rowChip->width() >= rowChip->sizeHint().width());
            const QRect chipBox = rowChip->geometry();
            if (i + 1 == rows.size())
                QVERIFY(text->geometry().top() >= chipBox.bottom()); // under its chip
            else
                QVERIFY(text->geometry().left() >= chipBox.right()); // beside its chip
        }

        // The legend lies below the chip, so the pointer on the chip stays off it.
        const QRect chipInHost(chip->mapTo(window.get(), QPoint()), chip->size());
        const QRect cardInHost(popup->card()->mapTo(window.get(), QPoint()), popup->card()->size());
        QVERIFY2(!cardInHost.intersects(chipInHost), "the legend covers its chip");
        QVERIFY(window->rect().contains(cardInHost));

        QTest::mouseMove(window.get(), QPoint(window->width() - 5, 5));
        QTRY_VERIFY(!popup->card());
    }

    void pageTitleShowsItsTexts_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("icon");
        QTest::newRow("dashboard") << QStringLiteral("仪表盘")
                                   << QStringLiteral(
                                          "在仪表盘中您可以查看服务器的实时运行状态、资源占用情况及控制台输出")
                                   << QStringLiteral("dashboard");
        QTest::newRow("databases") << QStringLiteral("数据库")
                                   << QStringLiteral("使用前确保您的服务器涉及到MySQL数据库存储")
                                   << QStringLiteral("storage");
        QTest::newRow("launch settings")
            << QStringLiteral("启动设置")
            << QStringLiteral("在此页面可以配置服务器的启动参数，包括启动脚本、内存分配和JVM参数。重启生效")
            << QStringLiteral("settings");
    }
    void pageTitleShowsItsTexts() {
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, icon);
        auto *row = new CloudServerPageTitle(title, subtitle, icon);
        row->setFixedWidth(900);
        showScreen(row);
        QCOMPARE(row->title(), title);
        QCOMPARE(row->icon(), icon);
        QCOMPARE(row->shownSubtitle(), subtitle); // room enough: uncut

        // Too narrow: the subtitle ends in an ellipsis on one line, the title stays whole.
        row->setFixedWidth(200);
        QTRY_VERIFY(row->shownSubtitle().endsWith(QChar(0x2026)));
        auto *titleLabel = row->findChild<QLabel *>(QStringLiteral("pageTitle"));
        QCOMPARE(titleLabel->text(), title);
        QVERIFY(titleLabel->width() >= titleLabel->sizeHint().width());
        QCOMPARE(row->subtitle(), subtitle);
    }

    void tutorialAddressIsOnTheHelpSite_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("address");
        QTest::newRow("root") << QStringLiteral("http://127.0.0.1:8787")
                              << QStringLiteral("http://127.0.0.1:8787/post/10");
        QTest::newRow("trailing slash") << QStringLiteral("http://127.0.0.1:8787/")
                                        << QStringLiteral("http://127.0.0.1:8787/post/10");
        QTest::newRow("below a path") << QStringLiteral("http://127.0.0.2/help")
                                      << QStringLiteral("http://127.0.0.2/help/post/10");
    }
    void tutorialAddressIsOnTheHelpSite() {
        QFETCH(QString, site);
        QFETCH(QString, address);
        QCOMPARE(NoServerPlaceholder::tutorialUrl(site), QUrl(address));
    }

    void tutorialButtonOpensTheArticle_data() {
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << true;
        QTest::newRow("no handler") << false; // nothing to show either way
    }
    void tutorialButtonOpensTheArticle() {
        QFETCH(bool, opens);
        auto *page = new NoServerPlaceholder;
        QList<QUrl> opened;
        page->setLinkOpener([&opened, opens](const QUrl &url) {
            opened.append(url);
            return opens;
        });
        page->setMinimumSize(1000, 640);
        showScreen(page);
        QCOMPARE(page->tutorialButton()->options().text, QStringLiteral("跳转教程"));
        QTest::mouseClick(page->tutorialButton(), Qt::LeftButton, {}, page->tutorialButton()->rect().center());
        QCOMPARE(opened, QList<QUrl>{NoServerPlaceholder::tutorialUrl(QString::fromUtf8(build::kHelpUrl))});
        QVERIFY(page->isVisible());
    }

    void noServerPageShowsTheBannerAndThreeCards() {
        auto *page = new NoServerPlaceholder;
        page->setMinimumSize(1000, 640);
        showScreen(page);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("bannerTitle"))->text(), QStringLiteral("云服开服教程"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("bannerSubtitle"))->text(),
                 QStringLiteral("跟着教程走，开服更快捷"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("noServerHeading"))->text(),
                 QStringLiteral("云服-您的云端服务器"));
        const QList<FeatureCard *> cards = page->featureCards();
        QCOMPARE(cards.size(), 3);
        const QStringList titles{QStringLiteral("云服优势"), QStringLiteral("云服数据"), QStringLiteral("云服备份")};
        for (int i = 0; i < cards.size(); ++i) {
            QCOMPARE(cards.at(i)->title(), titles.at(i));
            QVERIFY(cards.at(i)->picture()->hasPicture());
            QCOMPARE(cards.at(i)->height(), FeatureCard::kHeight);
            QVERIFY(qAbs(cards.at(i)->width() - cards.first()->width()) <= 1); // equally wide, to the pixel
            const QStringList lines = cards.at(i)->shownLines();
            QVERIFY(!lines.isEmpty() && lines.size() <= FeatureCard::kMaxLines);
        }
    }

    void pictureGrowsUnderThePointerAndShrinksBackFromWhereItIs() {
        auto *image = new HoverScaleImage(QStringLiteral(":/assets/images/cloud_server/no_server_2.png"));
        showScreen(image);
        // A slow animation, so the pointer surely leaves while it runs.
        image->setAnimationMs(20000);
        QTest::mouseMove(image, image->rect().center());
        QTRY_VERIFY(image->scale() > 1.001);
        QVERIFY(image->scale() < HoverScaleImage::kHoverScale);
        QTest::mouseMove(window.get(), QPoint(window->width() - 5, window->height() - 5));
        QTRY_VERIFY(!image->isHovered());
        const qreal left = image->scale();
        QVERIFY2(left > 1.0, "jumped back to the start");
        QTRY_VERIFY(image->scale() < left);
        QVERIFY(image->scale() >= 1.0);

        image->setAnimationMs(HoverScaleImage::kAnimationMs);
        QTest::mouseMove(image, image->rect().center());
        QTRY_COMPARE(image->scale(), HoverScaleImage::kHoverScale);
        QTest::mouseMove(window.get(), QPoint(window->width() - 5, window->height() - 5));
        QTRY_COMPARE(image->scale(), 1.0);
    }
};

KIVO_TEST(TestCloudServerWidgets)
#include "test_cloud_server_widgets.moc"
