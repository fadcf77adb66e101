#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"

#include "controls/save_bar.h"
#include "images/image_loader.h"
#include "pages/account/personal_settings_page.h"
#include "pages/user/widgets/badge/badge_selector.h"
#include "pages/user/widgets/user_profile_card.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QtMath>
#include <algorithm>

using namespace kivo;
using namespace kivo::test;

class TestPersonalSettingsPage : public QObject {
    Q_OBJECT

    SignedInFixture services;
    std::unique_ptr<KitWindow> kit;
    RecordingToasts toasts;

    static QJsonObject badge(const QString &badgeId, int equipped) {
        return {{"id", "row-" + badgeId},
                {"badgeId", badgeId},
                {"isEquip", equipped},
                {"createTime", "2024-03-05T08:00:00"},
                {"title", QStringLiteral("徽章") + badgeId}};
    }

    static QJsonObject settings(const QJsonObject &extra = {}) {
        QJsonObject info{{"nickname", QStringLiteral("柯沃玩家")},
                         {"nicknameCode", QStringLiteral("柯沃玩家#0001")},
                         {"introduction", QStringLiteral("[{\"insert\":\"你好\\n\"}]")},
                         {"headPortrait", "avatars/1.png"},
                         {"headPortraitPreview", "http://127.0.0.1:9/avatars/1.png"},
                         {"background", "banners/1.png"},
                         {"backgroundPreview", "http://127.0.0.1:9/banners/1.png"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            info.insert(it.key(), it.value());
        return {{"userInfo", info}, {"badgeList", QJsonArray{badge("a", 1), badge("b", 1), badge("c", 0)}}};
    }

    PersonalSettingsPage *makePage(const QJsonObject &reply = settings()) {
        services.server.setReply("GET", "/user/getInfoBySetting", FakeReply::ok(reply));
        auto *page = new PersonalSettingsPage(services.core().api, services.core().user, services.services().images,
                                              services.services().toaster, kit->window.get());
        page->setGeometry(0, 0, 1000, 700);
        page->show();
        return page;
    }

private slots:
    void initTestCase() {
        services.setUp();
        services.server.setReply("GET", "/user/getInfo", FakeReply::ok(SignedInFixture::demoUser()));
    }
    void cleanupTestCase() { services.tearDown(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        services.signIn();
        services.server.setReply("POST", "/user/saveInfo", FakeReply::ok(true));
        services.server.clearRequests();
        toasts.toasts.clear();
    }
    void cleanup() {
        kit.reset();
        services.reset();
    }

    void showsTheSkeletonUntilTheValuesArrive() {
        PersonalSettingsPage *page = makePage();
        QVERIFY(page->isLoading());
        QVERIFY(page->skeleton()->isVisible());
        QTRY_VERIFY(!page->isLoading());
        QTRY_VERIFY(!page->skeleton()->isVisible());
        QCOMPARE(page->nicknameField()->text(), QStringLiteral("柯沃玩家"));
        QCOMPARE(page->workingBadgeIds(), (QStringList{"a", "b"}));
        QCOMPARE(page->preview()->nicknameLabel()->text(), QStringLiteral("柯沃玩家"));
        QTRY_VERIFY(page->preview()->nicknameLabel()->isVisible());
        QCOMPARE(page->preview()->codeLabel()->text(), QStringLiteral("柯沃玩家#0001"));
        QVERIFY(!page->saveBar()->isBarVisible());
    }

    void nicknameCodeAndBanner_data() {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("banner");
        const QString placeholder = PersonalSettingsPage::bannerPlaceholder();
        QTest::newRow("code without #") << QJsonObject{{"nicknameCode", "0001"}, {"backgroundPreview", ""}} << "0001"
                                        << placeholder;
        QTest::newRow("several #") << QJsonObject{{"nicknameCode", "a#b#c"}, {"backgroundPreview", QJsonValue::Null}}
                                   << "#c" << placeholder;
        QTest::newRow("banner given") << QJsonObject{{"nicknameCode", "n#7"}} << "#7"
                                      << "http://127.0.0.1:9/banners/1.png";
    }
    void nicknameCodeAndBanner() {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, code);
        QFETCH(QString, banner);
        PersonalSettingsPage *page = makePage(settings(extra));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->nicknameCode(), code);
        QCOMPARE(page->stored().bannerPreview, banner);
    }

    // The banner is held at the size it is shown, in the page and in the profile card beside it: a large picture
    // is never handed to the page whole, to be scaled again at every paint.
    void theBannerIsHeldAtTheSizeItIsShown() {
        services.server.setReply("GET", "/banners/large.png",
                                 FakeReply::raw(pngBytes({1600, 1200}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(services.server.origin() + "/banners/large.png");
        QList<QSize> delivered;
        QObject alive; // the connection ends before what it captures
        connect(&services.services().images, &ImageLoader::delivered, &alive, [&](const QUrl &url, QSize size) {
            if (url == address)
                delivered << size;
        });
        PersonalSettingsPage *page = makePage(settings({{"backgroundPreview", address.toString()}}));
        QTRY_VERIFY(!page->isLoading());
        auto *banner = page->findChild<QWidget *>(QStringLiteral("bannerPreview"));
        QVERIFY(banner);
        QTRY_COMPARE(banner->grab().toImage().pixelColor(banner->width() / 2, banner->height() / 2),
                     QColor(Qt::darkGreen));
        QTRY_VERIFY(delivered.size() >= 2); // the page's banner and the card's
        const qreal dpr = banner->devicePixelRatioF();
        // The card may be asked again as its width settles; never wider than the page.
        const QSize largest(qCeil(page->width() * dpr),
                            qCeil(std::max(banner->height(), int(UserProfileCard::kBannerHeight)) * dpr));
        for (const QSize size : delivered)
            QVERIFY2(size.width() <= largest.width() && size.height() <= largest.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }

    void onlyRealChangesShowTheSaveBar() {
        PersonalSettingsPage *page = makePage();
        QTRY_VERIFY(!page->isLoading());
        QTest::keyClicks(page->nicknameField(), QStringLiteral("X"));
        QVERIFY(page->isModified());
        QVERIFY(page->saveBar()->isBarVisible());
        QTest::keyClick(page->nicknameField(), Qt::Key_Backspace);
        QVERIFY(!page->isModified());

        // The same badges in another order are no change; one badge less is.
        page->setWorkingBadges({"b", "a"});
        QVERIFY(!page->isModified());
        page->setWorkingBadges({"a"});
        QVERIFY(page->isModified());
        QCOMPARE(page->preview()->badgeCount(), 1);
        page->reset();
        QVERIFY(!page->isModified());
        QCOMPARE(page->workingBadgeIds(), (QStringList{"a", "b"}));

        // The same introduction written another way is no change either.
        page->setWorkingIntroduction(QStringLiteral("[ {\"insert\": \"你好\\n\"} ]"));
        QVERIFY(!page->isModified());
    }

    void clearingSendsEmptyValues() {
        PersonalSettingsPage *page = makePage();
        QTRY_VERIFY(!page->isLoading());
        page->setWorkingIntroduction(QStringLiteral("[{\"insert\":\"\\n\"}]"));
        page->setWorkingBadges({});
        QVERIFY(page->isModified());
        page->save();
        QTRY_COMPARE(toasts.texts(ToastType::success), QStringList{QStringLiteral("个人设置已保存")});
        const QJsonObject body = services.server.lastRequest("/user/saveInfo")->json().toObject();
        QCOMPARE(body.value("introduction"), QJsonValue(QString()));
        QCOMPARE(body.value("userBadgeIds"), QJsonValue(QJsonArray()));
        QCOMPARE(body.value("headPortrait").toString(), QStringLiteral("avatars/1.png"));
        QVERIFY(!page->isModified());
        QVERIFY(!page->saveBar()->isBarVisible());
        QCOMPARE(services.server.requestCount("/user/getInfo"), 1);
    }

    void aRefusedSaveKeepsTheEdits() {
        services.server.setReply("POST", "/user/saveInfo", FakeReply::ok(false));
        PersonalSettingsPage *page = makePage();
        QTRY_VERIFY(!page->isLoading());
        QTest::keyClicks(page->nicknameField(), QStringLiteral("2"));
        page->save();
        QTRY_COMPARE(services.server.requestCount("/user/saveInfo"), 1);
        QTRY_VERIFY(!page->isSaving());
        QVERIFY(page->isModified());
        QCOMPARE(page->stored().nickname, QStringLiteral("柯沃玩家"));
        QVERIFY(toasts.texts(ToastType::success).isEmpty());
    }

    void resetRestoresAnUploadedPicture() {
        PersonalSettingsPage *page = makePage();
        QTRY_VERIFY(!page->isLoading());
        page->applyBanner({{"savePath", "banners/new.png"}, {"previewPath", "http://127.0.0.1:9/banners/new.png"}});
        QVERIFY(page->isModified());
        QCOMPARE(page->working().bannerPath, QStringLiteral("banners/new.png"));
        page->reset();
        QCOMPARE(page->working(), page->stored());
        QVERIFY(!page->saveBar()->isBarVisible());
        QCOMPARE(services.server.requestCount("/user/saveInfo"), 0);
    }
};

KIVO_TEST(TestPersonalSettingsPage)
#include "test_personal_settings_page.moc"
