#include "delivered_sizes.h"
#include "server_order_fixture.h"
#include "test_registry.h"
#include "ui/window_input.h"

#include "cloud_server/server_manage/reinstall/package_info_card.h"
#include "cloud_server/server_manage/reinstall/server_reinstall_page.h"
#include "cloud_server/server_manage/reinstall/vote_icon.h"
#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/integration_selector.h"
#include "cloud_server/widgets/package_selector.h"
#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "views/busy_spinner.h"
#include "views/line_clamp_label.h"

#include <QLabel>
#include <QScrollArea>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

QJsonObject installedPack(const QString &isTest = QStringLiteral("true"), const QString &clientUrl = {}) {
    return {{"id", "pack-7"},
            {"integrationName", "星辰冒险"},
            {"introduction", "第一行介绍\n第二行不显示"},
            {"gameVersion", "1.20.1"},
            {"core", "Anvil"},
            {"isTest", isTest},
            {"like", 10},
            {"step", 4},
            {"nicknameCode", "作者小林#1024"},
            {"headPortrait", ""},
            {"clientUrl", clientUrl}};
}

QJsonObject packageReply(const QJsonObject &pack, bool isLike = false, bool isStep = false) {
    return {{"packageType", "integration"},
            {"cloudServerIntegration", pack},
            {"integrationId", pack.value("id")},
            {"image", ""},
            {"nestId", 3},
            {"myLikeRecord", QJsonObject{{"like", 10}, {"isLike", isLike}, {"step", 4}, {"isStep", isStep}}}};
}

} // namespace

// The reinstall page and the installed mod pack's card: the checks before the confirmation, the kinds that cannot
// be reinstalled, the request and what follows it, and the card's badge, first line, votes and client link.
class TestServerReinstallPage : public QObject, ServerOrderFixture {
    Q_OBJECT

    ServerReinstallPage *open() {
        auto *page = new ServerReinstallPage(orderServices(), "s1", 10);
        show(page);
        return page;
    }
    cloud::CloudServerPtr modPackServer() {
        return listedServer({{"packageType", "integration"}, {"integrationId", "pack-7"}, {"eggId", 2}});
    }
    PackageInfoCard *openCard(const QJsonObject &reply) {
        server->setReply("GET", "/servers/getIntegrationPackage/s1", FakeReply::ok(reply));
        auto *card = new PackageInfoCard(services(), modPackServer());
        show(card);
        return QTest::qWaitFor([card] { return !card->isLoading(); }, kWaitBoundMs) ? card : nullptr;
    }
    QList<ConfirmDialog *> confirmations() const { return window->overlayHost()->findChildren<ConfirmDialog *>(); }

private slots:
    void init() {
        QVERIFY(startOrderFixture());
        server->setReply("GET", "/servers/getIntegrationPackage/s1", FakeReply::ok(packageReply(installedPack())));
        server->setReply("POST", "/servers/integrationPackageReinstall", FakeReply::ok());
    }
    void cleanup() { stopOrderFixture(); }

    void aKindWithoutItsChoiceSaysSo_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("egg") << "egg"
                             << "请选择一个官方部署包";
        QTest::newRow("mod pack") << "integration"
                                  << "请选择一个整合包";
    }
    void aKindWithoutItsChoiceSaysSo() {
        QFETCH(QString, kind);
        QFETCH(QString, toast);
        server->setReply("GET", "/eggs/getEggs/*", FakeReply::ok(QJsonArray()));
        server->setReply("GET", "/cloudServerIntegration/getIntegration",
                         FakeReply::ok(PurchaseCatalogue::packPage(0, 1)));
        server->setReply("GET", "/servers/getIntegrationPackage/s1", FakeReply::ok(QJsonObject()));
        listedServer({{"packageType", kind}, {"eggId", QJsonValue()}, {"integrationId", QJsonValue()}});
        auto *page = open();
        QTRY_VERIFY(page->isFilled());
        QVERIFY(page->canReinstall());
        QTest::mouseClick(page->reinstallButton(), Qt::LeftButton);
        QTRY_VERIFY(toasts->texts(ToastType::error).contains(toast));
        QVERIFY(confirmations().isEmpty());
        QCOMPARE(server->requestCount("/servers/integrationPackageReinstall"), 0);
    }

    void onlyAListedServerWithAKnownKindCanBeReinstalled_data() {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("kind");
        QTest::newRow("not in the list") << false << "egg";
        QTest::newRow("no kind") << true << "";
        QTest::newRow("another kind") << true << "docker";
    }
    void onlyAListedServerWithAKnownKindCanBeReinstalled() {
        QFETCH(bool, listed);
        QFETCH(QString, kind);
        if (listed)
            listedServer({{"packageType", kind}});
        auto *page = open();
        QTRY_VERIFY(page->isFilled());
        QCOMPARE(page->form().packageType, listed ? kind : QString());
        QVERIFY(!page->canReinstall());
        QVERIFY(!page->reinstallButton()->isActive());
        page->reinstall();
        QVERIFY(confirmations().isEmpty());
        QVERIFY(!page->infoCard());
        QCOMPARE(server->requestCount("/servers/integrationPackageReinstall"), 0);
    }

    void cancellingTheConfirmationSendsNothing() {
        listedServer();
        auto *page = open();
        QTRY_COMPARE(page->form().eggId, QStringLiteral("1"));
        QTest::mouseClick(page->reinstallButton(), Qt::LeftButton);
        QTRY_COMPARE(confirmations().size(), 1);
        ConfirmDialog *dialog = confirmations().first();
        QCOMPARE(dialog->contentLabel()->text(),
                 QStringLiteral("您确定要重新安装服务器吗？该操作将会清除所有现有数据，且无法恢复。"));
        dialog->cancel();
        QCOMPARE(server->requestCount("/servers/integrationPackageReinstall"), 0);
        QVERIFY(!page->isReinstalling());
    }

    void aConfirmedReinstallSendsTheChoiceReloadsAndMakesANewCard() {
        auto record = modPackServer();
        onRefresh = [this] { provider->announceList(); };
        auto *page = open();
        QTRY_VERIFY(page->infoCard() && !page->infoCard()->isLoading());
        QCOMPARE(page->infoCard()->objectName(), QStringLiteral("package_info_0"));
        QTRY_VERIFY(page->packageSelector()->integrationSelector());
        IntegrationSelector *packs = page->packageSelector()->integrationSelector();
        // The member picks another pack.
        QTRY_COMPARE(packs->grid()->items().size(), 10);
        QTest::mouseClick(packs->grid()->items().at(2), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(page->form().integrationId, QStringLiteral("pack-3"));
        QVERIFY(page->form().eggId.isEmpty());
        QTest::mouseClick(page->reinstallButton(), Qt::LeftButton);
        QTRY_COMPARE(confirmations().size(), 1);
        confirmations().first()->confirm();
        QTRY_COMPARE(server->requestCount("/servers/integrationPackageReinstall"), 1);
        const QJsonObject body = server->requests("/servers/integrationPackageReinstall").first().json().toObject();
        QCOMPARE(body, (QJsonObject{{"serverId", "s1"}, {"packageType", "integration"}, {"integrationId", "pack-3"}}));
        QTRY_VERIFY(toasts->texts(ToastType::success).contains(QStringLiteral("服务器重新安装成功")));
        QTRY_COMPARE(page->cardGeneration(), 1);
        QCOMPARE(refreshes, 1);
        QVERIFY(!page->isReinstalling());
        QCOMPARE(page->infoCard()->objectName(), QStringLiteral("package_info_1"));
        QTRY_COMPARE(server->requestCount("/servers/getIntegrationPackage/s1"), 2);
        QCOMPARE(page->form().integrationId, QStringLiteral("pack-3"));
    }

    // Any part of a mod pack's card chooses it, its introduction box too.
    void aClickAnywhereOnAModPackCardChoosesIt_data() {
        QTest::addColumn<QString>("part");
        QTest::newRow("name") << "integrationName";
        QTest::newRow("author") << "integrationAuthor";
        QTest::newRow("introduction") << "integrationIntroduction";
        QTest::newRow("likes") << "integrationLikes";
        QTest::newRow("test result") << "integrationTest";
    }
    void aClickAnywhereOnAModPackCardChoosesIt() {
        QFETCH(QString, part);
        modPackServer();
        auto *page = open();
        // The installed pack is the choice once its package is in.
        QTRY_VERIFY(page->infoCard() && !page->infoCard()->isLoading());
        QTRY_VERIFY(page->packageSelector()->integrationSelector());
        IntegrationSelector *packs = page->packageSelector()->integrationSelector();
        QTRY_COMPARE(packs->grid()->items().size(), 10);
        QCOMPARE(page->form().integrationId, QStringLiteral("pack-7"));
        QWidget *card = packs->grid()->items().at(2);
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("reinstallScroll"));
        auto *target = card->findChild<QWidget *>(part);
        QVERIFY(target);
        // The page may still grow while it loads and move the card: scrolled to again until the point clicked shows.
        QVERIFY(QTest::qWaitFor(
            [&] {
                scroll->ensureWidgetVisible(card, 0, 0);
                return target->isVisible() && target->visibleRegion().contains(target->rect().center());
            },
            kWaitBoundMs));
        QVERIFY(clickWhereShown(target, target->rect().center()));
        QTRY_COMPARE(page->form().integrationId, QStringLiteral("pack-3"));
        QVERIFY(IntegrationSelector::isCardSelected(card));
    }

    void aFailedReinstallSaysWhy() {
        listedServer();
        server->setReply("POST", "/servers/integrationPackageReinstall",
                         FakeReply::fail(500, QStringLiteral("服务器正在安装中，请稍后再试")));
        auto *page = open();
        QTRY_COMPARE(page->form().eggId, QStringLiteral("1"));
        page->reinstall();
        QTRY_COMPARE(confirmations().size(), 1);
        confirmations().first()->confirm();
        QTRY_COMPARE(toasts->texts(ToastType::error),
                     QStringList{QStringLiteral("服务器重新安装失败: 服务器正在安装中，请稍后再试")});
        const QJsonObject body = server->requests("/servers/integrationPackageReinstall").first().json().toObject();
        QCOMPARE(body, (QJsonObject{{"serverId", "s1"}, {"packageType", "egg"}, {"eggId", "1"}}));
        QTRY_VERIFY(!page->isReinstalling());
        QCOMPARE(page->cardGeneration(), 0);
        QCOMPARE(refreshes, 0);
    }

    void votesMoveTheLoadedCounts_data() {
        QTest::addColumn<bool>("likedAtLoad");
        QTest::addColumn<bool>("dislikedAtLoad");
        QTest::addColumn<QString>("presses"); // L like, D dislike
        QTest::addColumn<int>("likes");
        QTest::addColumn<int>("dislikes");
        QTest::newRow("like") << false << false << "L" << 11 << 4;
        QTest::newRow("like and take it back") << false << false << "LL" << 10 << 4;
        QTest::newRow("like what was disliked") << false << true << "L" << 11 << 3;
        QTest::newRow("then take the like back") << false << true << "LL" << 10 << 3;
        QTest::newRow("take back a loaded like") << true << false << "L" << 9 << 4;
        QTest::newRow("dislike what was liked") << true << false << "D" << 9 << 5;
        QTest::newRow("dislike, then like") << false << false << "DL" << 11 << 4;
    }
    void votesMoveTheLoadedCounts() {
        QFETCH(bool, likedAtLoad);
        QFETCH(bool, dislikedAtLoad);
        QFETCH(QString, presses);
        QFETCH(int, likes);
        QFETCH(int, dislikes);
        server->setReply("POST", "/cloudServerIntegrationLike/*", FakeReply::ok());
        auto *card = openCard(packageReply(installedPack(), likedAtLoad, dislikedAtLoad));
        QVERIFY(card);
        for (const QChar press : presses)
            QTest::mouseClick(press == 'L' ? static_cast<QWidget *>(card->likeIcon()) : card->dislikeIcon(),
                              Qt::LeftButton);
        QCOMPARE(card->shownLikes(), likes);
        QCOMPARE(card->shownDislikes(), dislikes);
        QCOMPARE(card->likeCount()->text(), QString::number(likes));
        QCOMPARE(card->dislikeCount()->text(), QString::number(dislikes));
        const auto votes = [this] {
            return server->requestCount("/cloudServerIntegrationLike/doLike/s1") +
                   server->requestCount("/cloudServerIntegrationLike/doStep/s1");
        };
        QTRY_COMPARE(votes(), int(presses.size()));
        int sent = 0;
        for (const RecordedRequest &request : server->requests()) {
            if (!request.path.startsWith("/cloudServerIntegrationLike/"))
                continue;
            QVERIFY(request.path.endsWith("/s1")); // the server's id, not its pack's
            ++sent;
        }
        QCOMPARE(sent, presses.size());
    }

    void theBadgeFollowsTheTestResult_data() {
        QTest::addColumn<QString>("isTest");
        QTest::addColumn<QString>("text");
        QTest::newRow("tested") << "true"
                                << "已经过测试，可直接启动";
        QTest::newRow("failed") << "false"
                                << "尚未测试，可能无法启动";
        QTest::newRow("empty") << ""
                               << "尚未测试，可能无法启动";
        QTest::newRow("capitals") << "TRUE"
                                  << "尚未测试，可能无法启动";
    }
    // A long first line fills at most two lines of the banner, the second ending in an ellipsis.
    void aLongIntroductionIsCutAtTwoLines() {
        QJsonObject pack = installedPack();
        const QString first = QStringLiteral("这个整合包收录了上百个模组，").repeated(30);
        pack["introduction"] = first + QStringLiteral("\n第二行不显示");
        auto *card = openCard(packageReply(pack));
        QVERIFY(card);
        LineClampLabel *intro = card->introductionLabel();
        QTRY_VERIFY(intro->isVisible() && intro->width() > 100);
        QCOMPARE(intro->fullText(), first);
        const QStringList lines = intro->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().endsWith(QChar(0x2026)),
                 qPrintable(QStringLiteral("%1 px: %2").arg(intro->width()).arg(lines.last())));
        const QFontMetrics metrics(intro->font());
        QVERIFY(intro->height() >= 2 * metrics.lineSpacing()); // both lines are seen
        for (const QString &line : lines)
            QVERIFY(metrics.horizontalAdvance(line) <= intro->contentsRect().width());
    }

    void theBadgeFollowsTheTestResult() {
        QFETCH(QString, isTest);
        QFETCH(QString, text);
        auto *card = openCard(packageReply(installedPack(isTest)));
        QVERIFY(card);
        QCOMPARE(card->badgeLabel()->text(), text);
        QCOMPARE(card->introductionLabel()->fullText(), QStringLiteral("第一行介绍"));
        QCOMPARE(card->nameLabel()->text(), QStringLiteral("星辰冒险"));
        QCOMPARE(card->authorLabel()->text(), QStringLiteral("作者小林#1024"));
        QCOMPARE(card->coreLabel()->text(), QStringLiteral("Anvil"));
        QCOMPARE(card->versionLabel()->text(), QStringLiteral("1.20.1"));
    }

    // The mod pack's picture is handed to the banner at the size it covers, never whole to be scaled at every paint.
    void theModPacksPictureIsHeldAtTheSizeOfItsBanner() {
        server->setReply("GET", "/pictures/pack.png",
                         FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(server->origin() + "/pictures/pack.png");
        const DeliveredSizes delivered(services().images, address);
        QJsonObject reply = packageReply(installedPack());
        reply["image"] = address.toString();
        auto *card = openCard(reply);
        QVERIFY(card);
        QTRY_VERIFY(card->hasPicture());
        auto *banner = card->findChild<QWidget *>(QStringLiteral("packageBanner"));
        QVERIFY(banner);
        const qreal dpr = banner->devicePixelRatioF();
        QVERIFY2(delivered.beyond(banner->size(), dpr).isEmpty(), qPrintable(delivered.beyond(banner->size(), dpr)));
        QCOMPARE(delivered.sizes().last(), QSize(qCeil(banner->width() * dpr), qCeil(banner->height() * dpr)));
    }

    void aPackageWithoutItsModPackShowsNothing() {
        auto *card = openCard(QJsonObject{{"packageType", "integration"}});
        QVERIFY(card);
        QVERIFY(!card->content()->isVisible());
    }

    void theClientLinkOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://downloads.example/client.zip" << true;
        QTest::newRow("http") << "http://127.0.0.1:8080/client.zip" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https:///client.zip" << false;
        QTest::newRow("another scheme") << "ftp://downloads.example/client.zip" << false;
    }
    void theClientLinkOpensOnlyWebAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        auto *card = openCard(packageReply(installedPack("true", address)));
        QVERIFY(card);
        emit card->clientLink()->linkActivated(QStringLiteral("client"));
        QCOMPARE(opened, opens ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    }

    void aVoteIconGrowsUnderThePointer() {
        auto *card = openCard(packageReply(installedPack()));
        QVERIFY(card);
        VoteIcon *icon = card->likeIcon();
        QTest::mouseMove(window.get(), icon->mapTo(window.get(), icon->rect().center()));
        QTRY_VERIFY(icon->isHovered());
        QTRY_COMPARE(icon->scale(), VoteIcon::kHoverScale);
        QCOMPARE(icon->cursor().shape(), Qt::PointingHandCursor);
    }
};

KIVO_TEST(TestServerReinstallPage)
#include "test_server_reinstall_page.moc"
