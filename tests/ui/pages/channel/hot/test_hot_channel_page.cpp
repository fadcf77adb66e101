#include "api_test_bed.h"
#include "kit/kit_fixture.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "controls/app_text_field.h"
#include "pages/channel/hot/hot_channel_page.h"
#include "pages/channel/widgets/channel_preview_card.h"
#include "views/load_error_view.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace kivo;
using namespace kivo::test;

class TestHotChannelPage : public QObject, public ApiTestBed {
    Q_OBJECT

    static inline const QString kPath = QStringLiteral("/channelHot/getChannelHostList");

    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<RecordingNavigator> navigator;

    static QJsonObject hot(const QString &id, const QJsonValue &defaultChannel = QStringLiteral("general")) {
        QJsonObject json{{"channelId", id}, {"name", id}, {"channelUserNum", 12}, {"channelOnlineUserNum", 3}};
        if (!defaultChannel.isUndefined())
            json.insert("defaultChannel", defaultChannel);
        return json;
    }

    // The keyword of each list request, "-" for none.
    QStringList keywords() const {
        QStringList out;
        for (const auto &request : server->requests(kPath)) {
            const QUrlQuery query(request.query);
            out << (query.hasQueryItem("keyword") ? query.queryItemValue("keyword") : QStringLiteral("-"));
        }
        return out;
    }

    QStringList shownNames(HotChannelPage &page) const {
        QStringList out;
        for (QWidget *card : page.cards())
            out << static_cast<ChannelPreviewCard *>(card)->content().name;
        return out;
    }

    HotChannelPage *open() {
        auto *page = new HotChannelPage(*api, nullptr, *navigator, kit->window.get());
        page->resize(900, 700);
        page->show();
        return page;
    }

private slots:
    void init() {
        QVERIFY(startApi());
        kit = std::make_unique<KitWindow>();
        navigator = std::make_unique<RecordingNavigator>();
    }
    void cleanup() {
        navigator.reset();
        kit.reset();
        stopApi();
    }

    // Typing sends one request after the pause; blanks and an empty field send no keyword.
    void searchWaitsForThePause() {
        server->setReply("GET", kPath, FakeReply::ok(QJsonArray{hot("a")}));
        HotChannelPage *page = open();
        QVERIFY(page->skeleton()->isVisible());
        QTRY_COMPARE(page->cards().size(), 1);
        QVERIFY(!page->skeleton()->isVisible());
        QCOMPARE(page->cards().first()->cursor().shape(), Qt::PointingHandCursor);
        QTest::keyClicks(page->searchField(), QStringLiteral("abc"));
        QTRY_COMPARE(keywords(), (QStringList{"-", "abc"}));
        page->searchField()->setText(QStringLiteral("   "));
        QTRY_COMPARE(keywords(), (QStringList{"-", "abc", "-"}));
        page->searchField()->clear();
        QTRY_COMPARE(keywords(), (QStringList{"-", "abc", "-", "-"}));
    }

    // An older reply arriving after a newer one is dropped.
    void onlyTheLatestReplyShows() {
        QSignalSpy finished(&api->network(), &QNetworkAccessManager::finished);
        server->setHandler("GET", kPath, [](const RecordedRequest &request) {
            const QUrlQuery query(request.query);
            if (!query.hasQueryItem("keyword"))
                return FakeReply::ok(QJsonArray{hot("first")});
            if (query.queryItemValue("keyword") == "old")
                return FakeReply::ok(QJsonArray{hot("old")}).withDelay(400);
            return FakeReply::ok(QJsonArray{hot("new")});
        });
        HotChannelPage *page = open();
        QTRY_COMPARE(shownNames(*page), QStringList{"first"});
        page->searchField()->setText(QStringLiteral("old"));
        QTRY_COMPARE(keywords().size(), 2);
        page->searchField()->setText(QStringLiteral("new"));
        QTRY_COMPARE(shownNames(*page), QStringList{"new"});
        QTRY_COMPARE(finished.size(), 3);
        QCoreApplication::processEvents();
        QCOMPARE(shownNames(*page), QStringList{"new"});
        QVERIFY(!page->isLoading());
    }

    // A failed load keeps the cards shown before it; a first failure or an empty list shows the notice.
    void failuresAndEmptyResults() {
        server->setReply("GET", kPath, FakeReply::fail(500, QStringLiteral("服务器错误")));
        HotChannelPage *page = open();
        // A failure with nothing to show says so, never "nothing found".
        QTRY_VERIFY(page->errorView()->isVisible());
        QVERIFY(!page->emptyLabel()->isVisible());
        server->setReply("GET", kPath, FakeReply::ok(QJsonArray{hot("a"), hot("b")}));
        page->searchField()->setText(QStringLiteral("x"));
        QTRY_COMPARE(shownNames(*page), (QStringList{"a", "b"}));
        server->setReply("GET", kPath, FakeReply::fail(500, QStringLiteral("服务器错误")));
        page->searchField()->setText(QStringLiteral("y"));
        QTRY_COMPARE(server->requestCount(kPath), 3);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(shownNames(*page), (QStringList{"a", "b"}));
        server->setReply("GET", kPath, FakeReply::ok(QJsonObject{{"list", QJsonArray{hot("a")}}}));
        page->searchField()->setText(QStringLiteral("z"));
        QTRY_VERIFY(page->emptyLabel()->isVisible());
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("没有找到相关服务器"));
        QVERIFY(!page->errorView()->isVisible());
        QVERIFY(page->cards().isEmpty());
    }

    void tapOpensTheServer_data() {
        QTest::addColumn<QJsonValue>("defaultChannel");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("with a channel") << QJsonValue("general") << QStringList{"/channel/s1/general"};
        QTest::newRow("without") << QJsonValue(QJsonValue::Undefined) << QStringList{};
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringList{};
    }
    void tapOpensTheServer() {
        QFETCH(QJsonValue, defaultChannel);
        QFETCH(QStringList, paths);
        server->setReply("GET", kPath, FakeReply::ok(QJsonArray{hot("s1", defaultChannel)}));
        HotChannelPage *page = open();
        QTRY_COMPARE(page->cards().size(), 1);
        QWidget *card = page->cards().first();
        QCOMPARE(card->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(card->width(), HotChannelPage::kCardWidth);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(navigator->paths, paths);
    }
};

KIVO_TEST(TestHotChannelPage)
#include "test_hot_channel_page.moc"
