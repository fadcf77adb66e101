#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/components/server_buttons.h"
#include "cloud_server/server_manage/components/server_state_badge.h"
#include "cloud_server/server_manage/console/command_input.h"
#include "cloud_server/server_manage/console/command_shortcut_button.h"
#include "cloud_server/server_manage/console/command_shortcut_panel.h"
#include "cloud_server/server_manage/console/server_console_page.h"
#include "cloud_server/server_manage/console/terminal_service.h"
#include "cloud_server/server_manage/console/terminal_view.h"
#include "cloud_server/server_manage/dashboard/console_card.h"
#include "cloud_server/server_manage/dashboard/server_dashboard_page.h"
#include "cloud_server/server_manage/dashboard/server_info_card.h"
#include "cloud_server/widgets/server_status_tooltip.h"
#include "controls/icon_button.h"
#include "controls/outline_button.h"
#include "overlay/overlay_host.h"
#include "popups/popup_overlay.h"
#include "terminal/terminal_model.h"
#include "terminal/terminal_selection.h"
#include "theme/tokens/server_panel_colors.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The console page and its painted terminal view, against the fake daemon.
class TestServerConsole : public QObject, ServerManageFixture {
    Q_OBJECT

    ServerConsolePage *openPage(const QString &id = QStringLiteral("s1")) {
        auto *page = new ServerConsolePage(services(), id);
        show(page);
        return page;
    }
    void sendLines(int first, int count) {
        for (int i = first; i < first + count; ++i)
            daemon->sendEvent("console output", {QStringLiteral("line %1").arg(i)});
    }
    // A burst of console lines as the console connection writes them, at once.
    void writeLines(const cloud::CloudServerPtr &record, int first, int count) {
        QString burst;
        for (int i = first; i < first + count; ++i)
            burst += QStringLiteral("line %1\r\n").arg(i);
        provider->terminal(record->id)->write(burst);
    }
    // The visible row that starts with the text, or -1.
    static int shownRow(const TerminalView *view, const QString &start) {
        for (int r = 0; r < view->visibleRows(); ++r)
            if (view->shownText(r).startsWith(start))
                return r;
        return -1;
    }
    static void wheel(TerminalView *view, int notchesUp) {
        const QPointF at(20, 40);
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notchesUp), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    }
    QStringList sentCommands() const {
        QStringList out;
        for (const auto &frame : daemon->received("send command"))
            out.append(frame.value("args").toArray().first().toString());
        return out;
    }

private slots:
    void init() { QVERIFY(startFixture()); }
    void cleanup() { stopFixture(); }

    void basicColoursComeFromThePalette_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("color");
        const quint32 values[16] = {0xFF000000, 0xFFCD3131, 0xFF0DBC79, 0xFFE5E510, 0xFF2472C8, 0xFFBC3FBC,
                                    0xFF11A8CD, 0xFFE5E5E5, 0xFF666666, 0xFFF14C4C, 0xFF23D18B, 0xFFF5F543,
                                    0xFF3B8EEA, 0xFFD670D6, 0xFF29B8DB, 0xFFFFFFFF};
        for (int i = 0; i < 16; ++i)
            QTest::addRow("%d", i) << (i < 8 ? 30 + i : 90 + i - 8) << QColor::fromRgba(values[i]);
    }
    void basicColoursComeFromThePalette() {
        QFETCH(int, code);
        QFETCH(QColor, color);
        TerminalModel model;
        model.write(QStringLiteral("\033[%1mX").arg(code));
        QCOMPARE(TerminalView::foregroundOf(model.row(model.scrollbackCount()).first()), color);
    }

    void boldAndRichColoursReachTheView() {
        TerminalModel model;
        model.write("\033[1;33mB\033[0m\033[38;5;202mC\033[38;2;10;20;30mT");
        const TerminalRow row = model.row(0);
        QVERIFY(row.at(0).bold);
        QCOMPARE(TerminalView::foregroundOf(row.at(0)), tokens::serverPanel().terminal.basic[3]);
        // A 256-colour run is painted as the model holds it, not through the 16-colour palette.
        QCOMPARE(row.at(1).foregroundIndex, -1);
        QVERIFY(row.at(1).foreground.isValid());
        QCOMPARE(TerminalView::foregroundOf(row.at(1)), row.at(1).foreground);
        QCOMPARE(TerminalView::foregroundOf(row.at(2)), QColor(10, 20, 30));
        QCOMPARE(TerminalView::backgroundOf(row.at(2)), tokens::serverPanel().terminal.background);
    }

    void theViewFitsTheModelAndScrollsTheScrollBack() {
        TerminalModel model;
        TerminalSelection selection;
        auto *view = new TerminalView(nullptr);
        view->setTerminal(&model, &selection);
        view->resize(640, 400);
        show(view);
        QTRY_COMPARE(model.columns(), std::max(TerminalModel::kDefaultColumns, view->visibleColumns()));
        QCOMPARE(model.screenRows(), (view->viewport()->height() - 24) / view->lineHeight());
        // The rows follow the view; the columns never shrink, so no line already written is cut.
        const int columns = model.columns();
        view->resize(400, 200);
        QTRY_COMPARE(model.screenRows(), (view->viewport()->height() - 24) / view->lineHeight());
        QCOMPARE(model.columns(), columns);
        for (int i = 0; i < 1500; ++i)
            model.write(QStringLiteral("line %1\r\n").arg(i));
        QCOMPARE(model.scrollbackCount(), 1000);
        QTRY_COMPARE(view->verticalScrollBar()->maximum(), model.rowCount() - view->visibleRows());
        QVERIFY(view->followsOutput());
        view->verticalScrollBar()->setValue(0);
        QCOMPARE(view->topRow(), 0);
        QVERIFY(model.rowText(0).startsWith("line "));
    }

    // A daemon's line with a C1 control before an erase, as its JSON carries it: the line is erased, the console
    // goes on and shows the next line.
    void aControlBeforeAnEraseLeavesTheConsoleWorking() {
        auto record = connectedServer();
        auto *page = openPage();
        TerminalView *view = page->terminalColumn().view;
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        daemon->sendRaw("{\"event\":\"console output\",\"args\":[\"progress 10%\\r\\u0085\\u001b[K\"]}");
        daemon->sendEvent("console output", {"next line"});
        QTRY_VERIFY(shownRow(view, "next line") >= 0);
        QCOMPARE(shownRow(view, "progress"), -1);
        // Commands still go out.
        QLineEdit *field = page->terminalColumn().input->field();
        field->setFocus();
        QTest::keyClicks(field, "list");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(sentCommands(), QStringList{"list"});
    }

    // The daemon saves the cursor low on the full-height console; the dashboard's card then fits the console to
    // its few rows, and the daemon restores the cursor and writes there. The client stays up and the console
    // goes on: the next line shows and commands still go out.
    void aCursorSavedBelowTheCardsRowsLeavesTheConsoleWorking() {
        auto record = connectedServer();
        sendLines(0, 40);
        QTRY_VERIFY(provider->terminal("s1"));
        const TerminalModel *terminal = provider->terminal("s1");
        QCOMPARE(terminal->screenRows(), TerminalModel::kDefaultRows);
        daemon->sendRaw("{\"event\":\"console output\",\"args\":[\"save\\u001b7\"]}");
        QTRY_COMPARE(terminal->rowText(terminal->cursor().row - 1), QStringLiteral("save"));
        const int savedRow = terminal->cursor().row - 1 - terminal->scrollbackCount();

        auto *dashboard = new ServerDashboardPage(services(), "s1");
        show(dashboard);
        TerminalView *card = dashboard->consoleCard()->terminalColumn().view;
        QTRY_COMPARE(card->model(), terminal);
        QTRY_VERIFY(terminal->screenRows() <= savedRow);
        daemon->sendRaw("{\"event\":\"console output\",\"args\":[\"\\u001b8\\u001b#6wide\"]}");
        daemon->sendEvent("console output", {"next line"});
        QTRY_VERIFY(shownRow(card, "next line") >= 0);
        QCOMPARE(terminal->rowText(terminal->cursor().row - 2), QStringLiteral("    wide"));
        QLineEdit *field = dashboard->consoleCard()->terminalColumn().input->field();
        field->setFocus();
        QTest::keyClicks(field, "list");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(sentCommands(), QStringList{"list"});
    }

    // The vertical bar is there only when the console holds more lines than the view shows.
    void theScrollBarShowsOnlyWhenTheLinesDoNotFit() {
        auto record = connectedServer();
        auto *page = openPage();
        TerminalView *view = page->terminalColumn().view;
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        sendLines(0, 2);
        QTRY_COMPARE(view->model()->rowText(1), QString("line 1"));
        QTRY_COMPARE(view->shownText(0), QString("line 0"));
        QVERIFY(!view->verticalScrollBar()->isVisible());
        sendLines(2, view->visibleRows() + 5);
        QTRY_VERIFY(view->verticalScrollBar()->isVisible());
    }

    // Scrolled back with the wheel, the view keeps showing the same lines while output goes on, past the full
    // scroll-back too.
    void aViewScrolledBackStaysOnItsLines() {
        auto record = connectedServer();
        auto *page = openPage();
        TerminalView *view = page->terminalColumn().view;
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        writeLines(record, 0, 1100);
        QTRY_COMPARE(view->shownText(view->visibleRows() - 2), QString("line 1099"));
        wheel(view, 5);
        const int shownAt = view->topRow();
        QVERIFY(shownAt < view->verticalScrollBar()->maximum());
        QStringList shown;
        for (int r = 0; r < view->visibleRows(); ++r)
            shown.append(view->shownText(r));
        QVERIFY(shown.first().startsWith("line 10"));
        writeLines(record, 1100, 39);
        sendLines(1139, 1);
        QTRY_VERIFY(
            provider->terminal("s1")->text({0, 0}, {provider->terminal("s1")->rowCount(), 0}).contains("line 1139"));
        QTRY_COMPARE(view->shownText(0), shown.first());
        for (int r = 0; r < view->visibleRows(); ++r)
            QCOMPARE(view->shownText(r), shown.at(r));
        QCOMPARE(view->topRow(), shownAt - 40);
    }

    // A drag selection stays on the text it covers while the full scroll-back drops rows; copying gives that
    // text, or nothing once its rows are gone.
    void aSelectionStaysOnItsTextWhileRowsAreDropped_data() {
        QTest::addColumn<int>("more");
        QTest::addColumn<bool>("kept");
        QTest::newRow("rows still kept") << 60 << true;
        QTest::newRow("rows dropped") << 1200 << false;
    }
    void aSelectionStaysOnItsTextWhileRowsAreDropped() {
        QFETCH(int, more);
        QFETCH(bool, kept);
        auto record = connectedServer();
        auto *page = openPage();
        TerminalView *view = page->terminalColumn().view;
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        writeLines(record, 0, 1100);
        QTRY_COMPARE(view->shownText(view->visibleRows() - 2), QString("line 1099"));
        // From the start of the second visible row to the fourth character of the third.
        const int y = TerminalView::kPaddingY + view->lineHeight() / 2;
        const QPoint from(1, y + view->lineHeight());
        const QPoint to(int(view->cellWidth() * 3.5), y + 2 * view->lineHeight());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        const QString selected = view->shownText(1) + "\n" + view->shownText(2).left(4);
        QVERIFY(selected.startsWith("line 10"));
        writeLines(record, 1100, more - 1);
        sendLines(1100 + more - 1, 1);
        const QString last = QStringLiteral("line %1").arg(1100 + more - 1);
        QTRY_VERIFY(provider->terminal("s1")->text({0, 0}, {provider->terminal("s1")->rowCount(), 0}).contains(last));
        QApplication::clipboard()->setText("before");
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, from);
        QCOMPARE(QApplication::clipboard()->text(), kept ? selected : QString("before"));
        QCOMPARE(toasts->texts(ToastType::success).size(), kept ? 1 : 0);
    }

    // The console card is narrow, the terminal is not: a line that arrives while only the card shows is whole
    // on the console page, and the card scrolls sideways to it.
    void aLineArrivingUnderTheNarrowCardIsWholeOnTheConsolePage() {
        auto record = connectedServer();
        auto *dashboard = new ServerDashboardPage(services(), "s1");
        show(dashboard);
        TerminalView *card = dashboard->consoleCard()->terminalColumn().view;
        QTRY_COMPARE(card->model(), provider->terminal("s1"));
        QString line;
        for (int i = 0; line.size() < 120; ++i)
            line += QStringLiteral("word%1 ").arg(i);
        line = line.trimmed();
        QVERIFY(card->visibleColumns() < line.size());
        daemon->sendEvent("console output", {line});
        int row = -1;
        QTRY_VERIFY((row = shownRow(card, "word0 ")) >= 0);
        QCOMPARE(card->shownText(row), line.left(card->visibleColumns()).trimmed());
        QTRY_VERIFY(card->horizontalScrollBar()->isVisible());
        card->horizontalScrollBar()->setValue(card->horizontalScrollBar()->maximum());
        QCOMPARE(card->shownText(row), line.mid(card->leftColumn()));
        QVERIFY(line.mid(card->leftColumn()).size() <= card->visibleColumns());

        auto *page = openPage();
        TerminalView *view = page->terminalColumn().view;
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        QVERIFY(view->visibleColumns() >= line.size());
        QTRY_VERIFY((row = shownRow(view, "word0 ")) >= 0);
        QCOMPARE(view->shownText(row), line);
        QTRY_VERIFY(!view->horizontalScrollBar()->isVisible());
    }

    void rightClickCopiesTheSelectionAcrossTheScrollBack() {
        auto record = connectedServer();
        auto *page = openPage();
        TerminalView *view = page->terminalColumn().view;
        QTRY_VERIFY(provider->terminal("s1"));
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        for (int i = 0; i < 60; ++i)
            daemon->sendEvent("console output", {QStringLiteral("row %1").arg(i)});
        QTRY_VERIFY(provider->terminal("s1")->rowText(provider->terminal("s1")->scrollbackCount() - 1).contains("row"));
        TerminalModel *model = provider->terminal("s1");
        const int last = model->scrollbackCount() - 1;
        // From the last scroll-back row into the first screen row.
        provider->terminalSelection("s1")->select({last, 0}, {last + 1, 3});
        const QString expected = model->rowText(last) + "\n" + model->rowText(last + 1).left(3);
        QApplication::clipboard()->clear();
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QVERIFY(!provider->terminalSelection("s1")->hasSelection());
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"已复制到剪贴板"});
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QCOMPARE(toasts->texts(ToastType::success).size(), 1);
    }

    void dragSelectsAndKeysChangeNothing() {
        auto record = connectedServer();
        auto *page = openPage();
        TerminalView *view = page->terminalColumn().view;
        daemon->sendEvent("console output", {"hello world"});
        QTRY_VERIFY(provider->terminal("s1") &&
                    provider->terminal("s1")->rowText(provider->terminal("s1")->scrollbackCount()).contains("hello"));
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        const QPoint from = view->viewport()->rect().topLeft() + QPoint(2, TerminalView::kPaddingY + 2);
        const QPoint to = from + QPoint(int(view->cellWidth() * 4.5), 0);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QVERIFY(provider->terminalSelection("s1")->hasSelection());
        const QString before = provider->terminal("s1")->rowText(provider->terminal("s1")->scrollbackCount());
        QTest::keyClicks(view, "abc\r");
        QTest::keyClick(view->viewport(), Qt::Key_Return);
        QCOMPARE(provider->terminal("s1")->rowText(provider->terminal("s1")->scrollbackCount()), before);
        QCOMPARE(daemon->received("send command").size(), 0);
    }

    void commandsAreSentExactlyAsTyped() {
        auto record = connectedServer();
        auto *page = openPage();
        QLineEdit *field = page->terminalColumn().input->field();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, "   ");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "say hi ");
        QTest::mouseClick(page->terminalColumn().input->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(sentCommands(), (QStringList{"   ", "say hi "}));
        QCOMPARE(field->text(), QString());
        QVERIFY(field->hasFocus());
    }

    // Nothing can go out, so the typed command stays to be sent once the console is back.
    void aSendWithoutConsoleKeepsTheTextAndSendsNothing() {
        setOfflineServers({makeServer("s1")});
        auto *page = openPage();
        QLineEdit *field = page->terminalColumn().input->field();
        QTest::keyClicks(field, "list");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::mouseClick(page->terminalColumn().input->sendButton(), Qt::LeftButton);
        QCOMPARE(field->text(), QStringLiteral("list"));
        QVERIFY(field->hasFocus());
        QCOMPARE(daemon->received("send command").size(), 0);
    }

    void clearingEmptiesEveryViewOfTheConsole() {
        auto record = connectedServer();
        auto *page = openPage();
        auto *card = new ConsoleCard(services(), "s1", page);
        card->hide();
        daemon->sendEvent("console output", {"old line"});
        QTRY_VERIFY(provider->terminal("s1") && provider->terminal("s1")
                                                    ->text({0, 0}, {provider->terminal("s1")->rowCount() - 1, 80})
                                                    .contains("old line"));
        QTest::mouseClick(page->clearButton(), Qt::LeftButton);
        QCOMPARE(provider->terminal("s1")->scrollbackCount(), 0);
        QVERIFY(!provider->terminal("s1")->cursorVisible());
        for (int r = 0; r < provider->terminal("s1")->screenRows(); ++r)
            QCOMPARE(provider->terminal("s1")->rowText(r), QString());
        QCOMPARE(card->terminalColumn().view->model(), provider->terminal("s1"));
        daemon->sendEvent("console output", {"new line"});
        QTRY_COMPARE(provider->terminal("s1")->rowText(0), QString("new line"));
        QCOMPARE(daemon->received("send command").size(), 0);
    }

    // The legend of the states while the pointer rests on the state badge: below it on the console page (its bottom
    // centre 40 + 453 below the badge's), to its right on the dashboard (its right middle 10 + 380 right of and 150
    // below the badge's bottom centre), never over the badge; it goes when the pointer leaves.
    void hoveringTheStateBadgeShowsTheLegend_data() {
        QTest::addColumn<bool>("dashboard");
        QTest::addColumn<QPoint>("legendPoint"); // from the badge's bottom centre
        QTest::newRow("console page") << false << QPoint(0, 40 + 453);
        QTest::newRow("dashboard") << true << QPoint(10 + 380, 150);
    }
    void hoveringTheStateBadgeShowsTheLegend() {
        QFETCH(bool, dashboard);
        QFETCH(QPoint, legendPoint);
        connectedServer();
        daemon->sendEvent("status", {"running"});
        ServerStateBadge *badge = nullptr;
        if (dashboard) {
            auto *page = new ServerDashboardPage(services(), "s1");
            show(page);
            badge = page->infoCard()->stateBadge();
        } else {
            badge = openPage()->stateBadge();
        }
        QLabel *chip = badge->badge();
        QTRY_VERIFY(chip->isVisible() && !chip->text().isEmpty());
        auto *popup = qobject_cast<PopupOverlay *>(chip->parentWidget());
        QVERIFY(popup);
        QVERIFY(!popup->card());

        QTest::mouseMove(chip, chip->rect().center());
        ServerStatusTooltip *legend = nullptr;
        QTRY_VERIFY(popup->card() && (legend = popup->card()->findChild<ServerStatusTooltip *>()) &&
                    legend->isVisible());
        QWidget *host = window->overlayHost();
        QVERIFY(host->isAncestorOf(legend));
        const QRect chipBox(chip->mapTo(window.get(), QPoint()), chip->size());
        const QPoint chipBottomCentre(chipBox.x() + chipBox.width() / 2, chipBox.y() + chipBox.height());
        QRect legendBox;
        QTRY_VERIFY((legendBox = QRect(legend->mapTo(window.get(), QPoint()), legend->size()),
                     (dashboard ? QPoint(legendBox.x() + legendBox.width(), legendBox.y() + legendBox.height() / 2)
                                : QPoint(legendBox.x() + legendBox.width() / 2, legendBox.y() + legendBox.height())) -
                             chipBottomCentre ==
                         legendPoint));
        QVERIFY2(!legendBox.intersects(chipBox), "the legend covers the badge");
        QVERIFY(window->rect().contains(legendBox));
        QCOMPARE(legend->findChild<QLabel *>(QStringLiteral("statusLegendHeading"))->text(),
                 QStringLiteral("服务器运行状态说明:"));
        // Still there once everything the showing set off has run: the pointer has not left the badge.
        QCoreApplication::processEvents();
        QVERIFY(popup->card() && legend->isVisible());

        QTest::mouseMove(window.get(), QPoint(window->width() - 5, window->height() - 5));
        QTRY_VERIFY(!popup->card());
    }

    void aStatusEventKeepsTypedTextAndFocus() {
        auto record = connectedServer();
        daemon->sendEvent("status", {"running"});
        auto *page = openPage();
        QLineEdit *field = page->terminalColumn().input->field();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, "half typed");
        QTRY_VERIFY(page->serverButtons()->button("停止"));
        const QColor runningColour = page->stateBadge()->color();
        daemon->sendEvent("status", {"stopping"});
        QTRY_VERIFY(page->serverButtons()->button("强制停止"));
        QVERIFY(!page->serverButtons()->button("停止"));
        QVERIFY(page->stateBadge()->color() != runningColour);
        QCOMPARE(page->stateBadge()->title(), record->getDisplayStatusTitle());
        QCOMPARE(field->text(), QString("half typed"));
        QVERIFY(field->hasFocus());
    }

    void aReloadedListShowsTheNewRecordsTerminal() {
        auto record = connectedServer();
        auto *page = openPage();
        TerminalView *view = page->terminalColumn().view;
        QTRY_VERIFY(provider->terminal("s1"));
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        // The console stays open across the reload, so its terminal goes on with the new record.
        provider->setServers({makeServer("s1")});
        daemon->sendEvent("console output", {"after the reload"});
        QTRY_VERIFY(view->model() &&
                    view->model()->text({0, 0}, {view->model()->rowCount() - 1, 80}).contains("after the reload"));
        QCOMPARE(view->model(), provider->terminal("s1"));
        // A console that did not stay: the new record starts a terminal of its own, and the page shows it.
        provider->disconnectAll();
        provider->setServers({makeServer("s1")});
        QCOMPARE(provider->terminal("s1"), nullptr);
        QTRY_VERIFY(daemon->received("auth").size() == 2);
        daemon->sendEvent("auth success");
        daemon->sendEvent("console output", {"fresh record"});
        QTRY_VERIFY(provider->terminal("s1"));
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        QVERIFY(view->model()->text({0, 0}, {view->model()->rowCount() - 1, 80}).contains("fresh record"));
        QVERIFY(!view->model()->text({0, 0}, {view->model()->rowCount() - 1, 80}).contains("after the reload"));
    }

    void aServerWithoutTerminalShowsTheEmptyViewUntilItHasOne() {
        auto record = makeServer("s1");
        setOfflineServers({record});
        auto *page = openPage();
        QVERIFY(!page->showsUnknown());
        QVERIFY(!provider->terminal("s1"));
        QCOMPARE(page->terminalColumn().view->model(), nullptr);
        QVERIFY(page->terminalColumn().input->isVisible());
        consoles->applyConsoleEvent(QJsonObject{{"event", "console output"}, {"args", QJsonArray{"now there is one"}}},
                                    "s1");
        QVERIFY(provider->terminal("s1"));
        QTRY_COMPARE(page->terminalColumn().view->model(), provider->terminal("s1"));
    }

    void anUnknownServerSaysSo() {
        auto *page = openPage("missing");
        QVERIFY(page->showsUnknown());
        QCOMPARE(page->unknownLabel()->text(), QString("服务器数据不可用"));
    }

    void helpOpensTheArticle() {
        auto *page = openPage();
        QTest::mouseClick(page->helpButton(), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl("http://127.0.0.1:9/post/146")});
    }

    void aShortcutReplacesTypedTextWithoutSending() {
        auto record = connectedServer();
        server->setReply(
            "GET", "/cloudServerCommandGroup/getCommandTree/s1",
            FakeReply::ok(QJsonArray{QJsonObject{
                {"name", "g"},
                {"cloudServerCommands", QJsonArray{QJsonObject{{"command", "list"}, {"introduce", "玩家"}}}}}}));
        auto *page = openPage();
        CommandInput *input = page->terminalColumn().input;
        QTest::keyClicks(input->field(), "typed");
        QTest::mouseClick(input->shortcutButton()->box(), Qt::LeftButton);
        CommandShortcutPanel *panel = nullptr;
        QTRY_VERIFY((panel = input->shortcutButton()->panel()) && !panel->isLoading());
        QVERIFY(panel->choose("list"));
        QTRY_COMPARE(input->field()->text(), QString("list"));
        QCOMPARE(daemon->received("send command").size(), 0);
    }
};

KIVO_TEST(TestServerConsole)
#include "test_server_console.moc"
