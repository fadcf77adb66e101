#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_fail_next.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/key_walk.h"

#include "controls/app_button.h"
#include "dialogs/html_content_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "pages/game/carousel_announcement_section.h"
#include "pages/game/game_card.h"
#include "pages/game/game_grid.h"
#include "pages/game/hot_game_page.h"
#include "style/focus_ring.h"
#include "views/load_error_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The hot games page in the signed-in window against the development server, used with the mouse and the keys:
// the notices' retry keeps the page where it is, the game cards move with the arrows, and a notice opened and
// closed leaves the focus on its row.
class TestHotGamesInWindow : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    QString origin() const { return ui.app.core->api.baseUrl().chopped(4); }
    KeyWalk keys() const { return KeyWalk(ui.window.get()); }
    HotGamePage *page() const { return qobject_cast<HotGamePage *>(ui.router->currentPage()); }
    QScrollArea *pageScroll() const {
        return page() ? page()->findChild<QScrollArea *>(QStringLiteral("hotGamesScroll")) : nullptr;
    }

    // The hot games page, freshly loaded, at its top; `failNotices` makes its notices' first load fail.
    void openPage(bool failNotices) {
        if (failNotices)
            QCOMPARE(await(failNext(origin(), QStringLiteral("/gameNotice/getNoticeList"))), 200);
        ui.router->go(QStringLiteral("/friend/friend-info/online")); // the page is made anew on its next visit
        QTRY_VERIFY(!page());
        ui.router->go(HotGamePage::kPath, QVariantMap{{"className", QStringLiteral("热门游戏")}});
        QTRY_VERIFY(page() && page()->state() == HotGamePage::State::shown && pageScroll() &&
                    pageScroll()->isVisible());
        const auto expected = failNotices ? CarouselAnnouncementSection::NoticeState::failed
                                          : CarouselAnnouncementSection::NoticeState::listed;
        QTRY_COMPARE(page()->carouselSection()->noticeState(), expected);
        QTRY_VERIFY(!page()->grid()->cards().isEmpty() && page()->grid()->cards().first()->isVisible());
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
        QCOMPARE(pageScroll()->verticalScrollBar()->value(), 0);
    }
    AppButton *noticeRetry() const {
        auto *error = page()->carouselSection()->findChild<LoadErrorView *>(QStringLiteral("noticeError"));
        return error ? error->retryButton() : nullptr;
    }
    static bool dialogShown(OverlayDialog *dialog) { return dialog && dialog->panel()->graphicsEffect() == nullptr; }
    // The member presses `control`: Tab to it, with nothing further down the page on the way, and Enter; or a click.
    void pressControl(QWidget *control, bool byKeys) {
        if (!byKeys) {
            QVERIFY(DevServerWindow::clickWhereShown(control, control->rect().center()));
            return;
        }
        const QString problem = keys().tabTo(control);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(pageScroll()->verticalScrollBar()->value(), 0);
        keys().press(Qt::Key_Return);
    }
    static void mouseAndKeys() {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("mouse") << false;
        QTest::newRow("keys") << true;
    }

private slots:
    void initTestCase() {
        QVERIFY(ui.start());
        ui.window->resize(1280, 720);
    }
    void cleanupTestCase() { ui.stop(); }
    void cleanup() { ui.closeDialogs(); }

    // "重试" under the failed notices, clicked or pressed with Enter: the notices come, and the page stays at its
    // top with the carousel and the notices in view; a retry pressed by keys leaves the focus in the notices.
    void retryingTheNoticesKeepsThePlace_data() { mouseAndKeys(); }
    void retryingTheNoticesKeepsThePlace() {
        QFETCH(bool, byKeys);
        openPage(true);
        AppButton *retry = noticeRetry();
        QVERIFY(retry && retry->isVisible());
        pressControl(retry, byKeys);
        if (QTest::currentTestFailed())
            return;
        CarouselAnnouncementSection *section = page()->carouselSection();
        QTRY_COMPARE(section->noticeState(), CarouselAnnouncementSection::NoticeState::listed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(pageScroll()->verticalScrollBar()->value(), 0);
        const QRect shown(section->mapTo(pageScroll()->viewport(), QPoint(0, 0)), section->size());
        QVERIFY(pageScroll()->viewport()->rect().contains(shown));
        if (byKeys) {
            QWidget *focus = KeyWalk::focus();
            QVERIFY2(focus == section->noticeRows().first(), qPrintable(KeyWalk::describe(focus)));
        }
    }

    // The grid of game cards with the arrows: Right and Left step through the cards, Down and Up go a row down
    // and up in the same column, Enter opens the card's game; the card the keys reach is scrolled into view.
    void gameCardsMoveWithTheArrows() {
        openPage(false);
        const QList<GameCard *> cards = page()->grid()->cards();
        QVERIFY(cards.size() >= 4);
        const QString problem = keys().tabTo(cards.first());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        keys().press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), cards.at(1));
        keys().press(Qt::Key_Left);
        QCOMPARE(KeyWalk::focus(), cards.at(0));
        const int top = cards.at(0)->y();
        keys().press(Qt::Key_Down);
        QWidget *below = KeyWalk::focus();
        const qsizetype at = cards.indexOf(static_cast<GameCard *>(below));
        QVERIFY2(at > 0, qPrintable(KeyWalk::describe(below)));
        QVERIFY(below->y() > top);
        QCOMPARE(below->x(), cards.at(0)->x());
        const QString shown = keys().focusShownProblem();
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        const QRect inView(below->mapTo(pageScroll()->viewport(), QPoint(0, 0)), below->size());
        QVERIFY(pageScroll()->viewport()->rect().intersects(inView));
        keys().press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), cards.at(0));
        keys().press(Qt::Key_End);
        QCOMPARE(KeyWalk::focus(), cards.last());
        const QString title = cards.last()->game().title;
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(ui.router->currentPath().startsWith(QStringLiteral("/games/rooms/")));
        QCOMPARE(ui.router->currentExtra().toMap().value("gameTitle").toString(), title);
    }

    // A text notice opened from its row and closed with Escape: the focus is back on that row, with its ring, and
    // the arrows and Enter work from there, whether the row was clicked or reached with Tab.
    void aClosedNoticeGivesTheFocusBackToItsRow_data() { mouseAndKeys(); }
    void aClosedNoticeGivesTheFocusBackToItsRow() {
        QFETCH(bool, byKeys);
        openPage(false);
        const QList<QWidget *> rows = page()->carouselSection()->noticeRows();
        QVERIFY(rows.size() >= 2);
        QWidget *first = rows.first(); // the demo's text notice
        // With the keys, the notices come right after the carousel, before anything further down the page.
        pressControl(first, byKeys);
        if (QTest::currentTestFailed())
            return;
        HtmlContentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownChild<HtmlContentDialog>(ui.window->overlayHost())) && dialogShown(dialog));
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty());
        QWidget *focus = KeyWalk::focus();
        QVERIFY2(focus == first, qPrintable(KeyWalk::describe(focus)));
        QVERIFY(FocusRing::ringOn(first));
        keys().press(Qt::Key_Down);
        QCOMPARE(KeyWalk::focus(), rows.at(1));
        keys().press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), first);
        keys().press(Qt::Key_Return);
        QTRY_VERIFY((dialog = shownChild<HtmlContentDialog>(ui.window->overlayHost())) && dialogShown(dialog));
        QCOMPARE(pageScroll()->verticalScrollBar()->value(), 0);
    }
};

KIVO_TEST(TestHotGamesInWindow)
#include "test_hot_games_in_window.moc"
