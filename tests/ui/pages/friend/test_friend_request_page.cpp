#include "friend_tab_fixture.h"
#include "recording_fakes.h"
#include "test_registry.h"

#include "controls/app_button.h"
#include "pages/friend/friend_request/friend_request_page.h"
#include "pages/friend/widgets/loading/friend_list_skeleton.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject askJson(const QString &id, const QString &state, const QString &content = {}) {
    return {{"id", id},
            {"userId", "u-" + id},
            {"userIdTo", "10001"},
            {"state", state},
            {"content", content},
            {"createTime", "2026-01-05T10:00:00"},
            {"nickname", "玩家" + id},
            {"nicknameCode", "0" + id},
            {"headPortrait", QJsonValue::Null}};
}
} // namespace

// The request tab against the fake server.
class TestFriendRequestPage : public QObject {
    Q_OBJECT

    FriendTabFixture<FriendRequestPage> tab;
    SignedInFixture &fixture = tab.signedIn;
    QPointer<FriendRequestPage> &page = tab.page;

    void makePage(int width = 800) {
        page = new FriendRequestPage(FriendAskApi(fixture.core().api), fixture.services().toaster, nullptr,
                                     tab.kit->window.get());
        page->setGeometry(0, 0, width, 600);
        page->show();
        page->lower();
    }
    void lists(const QJsonArray &be, const QJsonArray &mine) {
        fixture.server.setReply("GET", "/friendAsk/beAskList", FakeReply::ok(be));
        fixture.server.setReply("GET", "/friendAsk/myAskList", FakeReply::ok(mine));
    }

private slots:
    void initTestCase() { tab.setUp(); }
    void init() { tab.init(); }
    void cleanup() { tab.cleanup(); }
    void cleanupTestCase() { tab.tearDown(); }

    void columns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("200") << 200 << 1;
        QTest::newRow("500") << 500 << 2;
        QTest::newRow("2000") << 2000 << 4;
    }
    void columns() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(FriendRequestPage::columnsFor(width), columns);
    }

    void cardsFollowTheStateAndTab() {
        lists({askJson("1", "wait", " "), askJson("2", "ok"), askJson("3", "refuse", "一起玩")},
              {askJson("4", "wait"), askJson("5", "ok")});
        makePage(500);
        QCOMPARE(page->bodyKind(), QStringLiteral("skeleton"));
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("grid"));
        QCOMPARE(page->columnCount(), 2);
        QVERIFY(page->card("1")->findChild<QWidget *>("接受"));
        QVERIFY(page->card("1")->findChild<QWidget *>("拒绝"));
        QCOMPARE(page->card("1")->findChild<QLabel *>("requestContent")->text(), QStringLiteral("\" \""));
        QVERIFY(!page->card("2")->findChild<QLabel *>("requestContent"));
        QCOMPARE(page->card("2")->findChild<QLabel *>("requestBadge")->text(), QStringLiteral("已添加"));
        QVERIFY(!page->card("2")->findChild<QWidget *>("接受"));
        QCOMPARE(page->card("3")->findChild<QLabel *>("requestBadge")->text(), QStringLiteral("已拒绝"));
        QTest::mouseClick(page->header(FriendRequestPage::sent), Qt::LeftButton);
        QCOMPARE(page->currentTab(), FriendRequestPage::sent);
        // The pages slide; the new one is already in place under the moving pictures.
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("slideTransition")));
        QTRY_VERIFY(!page->findChild<QWidget *>(QStringLiteral("slideTransition")));
        QVERIFY(!page->card("1"));
        QCOMPARE(page->card("4")->findChild<QLabel *>("requestBadge")->text(), QStringLiteral("等待回应"));
        QVERIFY(!page->card("4")->findChild<QWidget *>("接受"));
    }

    // A badge's text is painted in its state's colour over the app's style sheet, in both themes; a long
    // nickname is cut with an ellipsis inside its card.
    void badgesPaintTheirColourAndLongNamesAreCut_data() {
        QTest::addColumn<ThemeType>("theme");
        QTest::newRow("dark") << ThemeType::dark;
        QTest::newRow("light") << ThemeType::light;
    }
    void badgesPaintTheirColourAndLongNamesAreCut() {
        QFETCH(ThemeType, theme);
        ThemeProvider::instance().setThemeType(theme);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        QJsonObject longName = askJson("2", "ok");
        longName.insert("nickname", QString(60, QChar(0x73A9)));
        lists({longName, askJson("3", "refuse")}, {askJson("4", "wait")});
        makePage(500);
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("grid"));
        // The strongest ink of a badge as it shows on its card (the pixel farthest from its background), and
        // the colour expected there: the role's colour over that background.
        QColor ground;
        const auto ink = [&ground](QWidget *badge) {
            const QImage image = badge->parentWidget()->grab(badge->geometry()).toImage();
            ground = image.pixelColor(image.width() / 2, 1);
            QColor strongest = ground;
            int best = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    const int d = qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) +
                                  qAbs(c.blue() - ground.blue());
                    if (d > best) {
                        best = d;
                        strongest = c;
                    }
                }
            return strongest;
        };
        const auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 60;
        };
        const QList<std::pair<QString, QColor>> expected{{"2", ThemeHelper::primaryColor()},
                                                         {"3", ThemeHelper::errorColor()},
                                                         {"4", ThemeHelper::secondaryTextColor()}};
        for (const auto &[id, colour] : expected) {
            if (id == QLatin1String("4"))
                page->setCurrentTab(FriendRequestPage::sent);
            QWidget *card = nullptr;
            QTRY_VERIFY((card = page->card(id)) && card->isVisible());
            QLabel *badge = card->findChild<QLabel *>("requestBadge");
            QVERIFY(badge);
            const QColor painted = ink(badge);
            const auto over = [&ground](const QColor &c) {
                const qreal a = c.alphaF();
                return QColor::fromRgbF(c.redF() * a + ground.redF() * (1 - a),
                                        c.greenF() * a + ground.greenF() * (1 - a),
                                        c.blueF() * a + ground.blueF() * (1 - a));
            };
            QVERIFY2(near(painted, over(colour)),
                     qPrintable(id + ": " + painted.name() + " for " + over(colour).name()));
            QVERIFY2(!near(painted, over(ThemeHelper::textColor())), qPrintable(id + ": " + painted.name()));
        }
        page->setCurrentTab(FriendRequestPage::received);
        QWidget *card = page->card("2");
        QTRY_VERIFY(card->isVisible());
        auto *name = card->findChild<QLabel *>("requestNickname");
        QVERIFY(name);
        QVERIFY2(name->text().endsWith(QChar(0x2026)), qPrintable(name->text()));
        QVERIFY(name->geometry().right() < card->findChild<QLabel *>("requestBadge")->geometry().left());
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }

    // The words of a request sit whole in their box inside the card, however long; a long nickname leaves the
    // badge its own size.
    void contentSitsInItsBoxAndTheBadgeKeepsItsSize_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("nickname");
        QTest::newRow("short words, long name") << QStringLiteral("你好") << QString(80, QChar(0x73A9));
        QTest::newRow("long words") << QString(300, QChar(0x8BF7)) << QStringLiteral("玩家");
        QTest::newRow("long words, long name")
            << QStringLiteral("一起玩吧 ").repeated(40) << QString(80, QChar(0x73A9));
    }
    void contentSitsInItsBoxAndTheBadgeKeepsItsSize() {
        QFETCH(QString, content);
        QFETCH(QString, nickname);
        QJsonObject ask = askJson("2", "ok", content);
        ask.insert("nickname", nickname);
        lists({ask}, {});
        makePage(500);
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("grid"));
        QWidget *card = nullptr;
        QTRY_VERIFY((card = page->card("2")) && card->isVisible());
        auto *box = card->findChild<QWidget *>("requestContentBox");
        auto *text = card->findChild<QLabel *>("requestContent");
        auto *badge = card->findChild<QLabel *>("requestBadge");
        QVERIFY(box && text && badge);
        QTRY_VERIFY(text->isVisible() && text->width() > 0);
        // Whole: as tall as its words need at its width.
        QTRY_VERIFY2(
            text->height() >= text->heightForWidth(text->width()),
            qPrintable(QStringLiteral("%1 < %2").arg(text->height()).arg(text->heightForWidth(text->width()))));
        QVERIFY(box->rect().contains(text->geometry()));
        QVERIFY(card->rect().contains(box->geometry()));
        QCOMPARE(badge->size(), badge->sizeHint());
        QVERIFY(card->rect().contains(badge->geometry()));
    }

    void oneFailedListMarksBoth() {
        fixture.server.setReply("GET", "/friendAsk/beAskList", FakeReply::ok(QJsonArray{}));
        fixture.server.setReply("GET", "/friendAsk/myAskList", FakeReply::fail(500, "出错了"));
        makePage();
        QTRY_VERIFY(!page->isLoading(FriendRequestPage::received));
        QCOMPARE(page->errorText(FriendRequestPage::received), QStringLiteral("加载失败，请稍后重试"));
        QCOMPARE(page->errorText(FriendRequestPage::sent), QStringLiteral("加载失败，请稍后重试"));
        QCOMPARE(page->bodyKind(), QStringLiteral("error"));
        // Retry reloads only the selected tab.
        lists({askJson("1", "wait")}, {});
        QTest::mouseClick(page->retryButton(), Qt::LeftButton, {}, page->retryButton()->rect().center());
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("grid"));
        QCOMPARE(fixture.server.requestCount("/friendAsk/beAskList"), 2);
        QCOMPARE(fixture.server.requestCount("/friendAsk/myAskList"), 1);
        QCOMPARE(page->errorText(FriendRequestPage::sent), QStringLiteral("加载失败，请稍后重试"));
    }

    void pullAtTheTopRefreshesTheSelectedTab() {
        lists({askJson("1", "wait")}, {askJson("4", "wait")});
        makePage();
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("grid"));
        QTest::mouseClick(page->header(FriendRequestPage::sent), Qt::LeftButton);
        lists({askJson("1", "wait")}, {askJson("4", "wait"), askJson("5", "ok")});
        auto *grid = page->findChild<QScrollArea *>(QStringLiteral("requestGrid"));
        QVERIFY(grid);
        const QPoint at = grid->viewport()->rect().center();
        const auto wheel = [grid, at](int delta) {
            QWheelEvent event(at, grid->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(grid->viewport(), &event);
        };
        wheel(-120); // downwards: no pull
        QCOMPARE(fixture.server.requestCount("/friendAsk/myAskList"), 1);
        wheel(120);
        QCOMPARE(page->bodyKind(), QStringLiteral("skeleton"));
        QTRY_VERIFY(page->card("5"));
        QCOMPARE(page->bodyKind(), QStringLiteral("grid"));
        QCOMPARE(fixture.server.requestCount("/friendAsk/myAskList"), 2);
        QCOMPARE(fixture.server.requestCount("/friendAsk/beAskList"), 1);
    }

    void answering_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QJsonValue>("reply"); // undefined: the call fails
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("toast"); // empty: the request stays
        QTest::newRow("accept") << "接受" << true << QJsonValue(true) << "ok"
                                << "已接受 玩家1 的好友请求";
        QTest::newRow("refuse") << "拒绝" << true << QJsonValue(true) << "refuse"
                                << "已拒绝 玩家1 的好友请求";
        QTest::newRow("cancelled") << "接受" << false << QJsonValue(true) << ""
                                   << "";
        QTest::newRow("answered false") << "接受" << true << QJsonValue(false) << "ok"
                                        << "";
        QTest::newRow("fails") << "拒绝" << true << QJsonValue(QJsonValue::Undefined) << "refuse"
                               << "";
    }
    void answering() {
        QFETCH(QString, button);
        QFETCH(bool, confirm);
        QFETCH(QJsonValue, reply);
        QFETCH(QString, state);
        QFETCH(QString, toast);
        RecordingToasts toasts;
        lists({askJson("1", "wait"), askJson("2", "wait")}, {});
        fixture.server.setReply("POST", "/friendAsk/acceptOrRefuse",
                                reply.isUndefined() ? FakeReply::fail(500, "出错了") : FakeReply::ok(reply));
        makePage();
        QTRY_VERIFY(page->card("1"));
        QWidget *tap = page->card("1")->findChild<QWidget *>(button);
        QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
        OverlayDialog *dialog = tab.openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("answerContent")->text(), "确定要" + button + "来自 玩家1 的好友请求吗？");
        dialog->close(confirm);
        if (state.isEmpty()) {
            QTRY_VERIFY(!tab.openDialog());
            QVERIFY(page->card("1"));
            QCOMPARE(fixture.server.requestCount("/friendAsk/acceptOrRefuse"), 0);
            return;
        }
        QTRY_COMPARE(fixture.server.requestCount("/friendAsk/acceptOrRefuse"), 1);
        const QJsonObject body = fixture.server.lastRequest("/friendAsk/acceptOrRefuse")->json().toObject();
        QCOMPARE(body.value("id").toString(), QStringLiteral("1"));
        QCOMPARE(body.value("state").toString(), state);
        if (toast.isEmpty()) {
            if (reply.isUndefined())
                QTRY_VERIFY(!toasts.texts(ToastType::error).isEmpty());
            QVERIFY(page->card("1"));
            QVERIFY(toasts.texts(ToastType::success).isEmpty());
            QCOMPARE(page->requests(FriendRequestPage::received).size(), 2);
            return;
        }
        QTRY_VERIFY(!page->card("1"));
        QCOMPARE(toasts.texts(ToastType::success), QStringList{toast});
        QVERIFY(page->card("2"));
        // Switching tabs does not bring it back.
        page->setCurrentTab(FriendRequestPage::sent);
        page->setCurrentTab(FriendRequestPage::received);
        QVERIFY(!page->card("1"));
    }
};

KIVO_TEST(TestFriendRequestPage)
#include "test_friend_request_page.moc"
