#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/console/command_input.h"
#include "cloud_server/server_manage/console/command_shortcut_button.h"
#include "cloud_server/server_manage/console/command_shortcut_panel.h"
#include "popups/popup_overlay.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextDocumentFragment>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

QJsonArray commandTree() {
    return {QJsonObject{{"name", "玩家管理"},
                        {"cloudServerCommands",
                         QJsonArray{QJsonObject{{"command", "op <player>"}, {"introduce", "Give Operator status"}},
                                    QJsonObject{{"command", "kick"}, {"introduce", "踢出玩家"}}}}},
            QJsonObject{{"name", "世界"},
                        {"cloudServerCommands",
                         QJsonArray{QJsonObject{{"command", "TIME SET DAY"}, {"introduce", "白天"}},
                                    QJsonObject{{"command", "weather"}, {"introduce", "Clear WEATHER now"}}}}},
            QJsonObject{{"name", "空组"}, {"cloudServerCommands", QJsonArray{}}}};
}

QList<CloudServerCommandGroup> groups() {
    QList<CloudServerCommandGroup> out;
    for (const auto &g : commandTree())
        out.append(CloudServerCommandGroup::fromJson(g.toObject()));
    return out;
}

QString marks(const QList<MarkedSpan> &spans) {
    QString out;
    for (const auto &span : spans)
        out += span.marked ? "[" + span.text + "]" : span.text;
    return out;
}

} // namespace

// The console's shortcut panel: its filter and marks, and its popup inside the main window.
class TestCommandShortcuts : public QObject, ServerManageFixture {
    Q_OBJECT

    CommandInput *bar = nullptr;
    const QString treePath = "/cloudServerCommandGroup/getCommandTree/s1";

    CommandShortcutPanel *openPanel() {
        QTest::mouseClick(bar->shortcutButton()->box(), Qt::LeftButton);
        CommandShortcutPanel *panel = nullptr;
        [&] { QTRY_VERIFY((panel = bar->shortcutButton()->panel())); }();
        return panel;
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        auto *holder = new QWidget;
        bar = new CommandInput(services(), "s1", 550, QPoint(85, -570), holder);
        bar->setGeometry(0, 780, 1280, 40);
        show(holder);
    }
    void cleanup() { stopFixture(); }

    void filterKeepsMatchingCommands_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("groupNames");
        QTest::newRow("capitals against small letters") << "kick" << QStringList{"kick"} << QStringList{"玩家管理"};
        QTest::newRow("small against capitals") << "time" << QStringList{"TIME SET DAY"} << QStringList{"世界"};
        QTest::newRow("introduction in any case") << "weather" << QStringList{"weather"} << QStringList{"世界"};
        QTest::newRow("introduction match") << "operator" << QStringList{"op <player>"} << QStringList{"玩家管理"};
        QTest::newRow("one blank") << " " << QStringList{"op <player>", "TIME SET DAY", "weather"}
                                   << QStringList{"玩家管理", "世界"};
        QTest::newRow("a group vanishes") << "白天" << QStringList{"TIME SET DAY"} << QStringList{"世界"};
        QTest::newRow("nothing") << "zzz" << QStringList{} << QStringList{};
    }
    void filterKeepsMatchingCommands() {
        QFETCH(QString, query);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, groupNames);
        QStringList gotCommands, gotGroups;
        for (const auto &g : CommandShortcutPanel::filtered(groups(), query.toLower())) {
            gotGroups.append(g.name);
            for (const auto &c : g.cloudServerCommands)
                gotCommands.append(c.command);
        }
        QCOMPARE(gotCommands, commands);
        QCOMPARE(gotGroups, groupNames);
    }

    void marksLandOnTheOriginalCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("marked");
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa"
                                    << "[aa][aa]";
        QTest::newRow("mixed case") << "Give OP status"
                                    << "op"
                                    << "Give [OP] status";
        QTest::newRow("empty query") << "kick"
                                     << ""
                                     << "kick";
        // "İ" lower-cases to two characters: marks found on a lower-cased copy would land one too far.
        QTest::newRow("length-changing case") << "İstanbul op"
                                              << "op"
                                              << "İstanbul [op]";
    }
    void marksLandOnTheOriginalCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, marked);
        QCOMPARE(marks(CommandShortcutPanel::markMatches(text, query)), marked);
    }

    void searchingDropsHeadersAndIndentsUntilCleared() {
        server->setReply("GET", treePath, FakeReply::ok(commandTree()));
        auto *panel = openPanel();
        QTRY_VERIFY(!panel->isLoading());
        QCOMPARE(panel->rowTexts(),
                 (QStringList{"# 玩家管理", "  op <player>\tGive Operator status", "  kick\t踢出玩家", "# 世界",
                              "  TIME SET DAY\t白天", "  weather\tClear WEATHER now", "# 空组"}));
        QTest::keyClicks(panel->searchField(), "KICK");
        QCOMPARE(panel->rowTexts(), QStringList{"kick\t踢出玩家"});
        QTest::keyClicks(panel->searchField(), "zz");
        QCOMPARE(panel->bodyText(), QString("没有找到匹配的指令"));
        auto *clear = panel->findChild<QWidget *>("commandShortcutClear");
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(panel->searchField()->text(), QString());
        QCOMPARE(panel->rowTexts().size(), 7);
        QVERIFY(panel->searchField()->hasFocus());
    }

    void failuresShowTheirText_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("body");
        QTest::newRow("refused") << true << "加载快捷指令失败";
        QTest::newRow("malformed") << false << "加载快捷指令失败";
    }
    void failuresShowTheirText() {
        QFETCH(bool, refused);
        QFETCH(QString, body);
        if (refused)
            server->setReply("GET", treePath, FakeReply::fail(500, "指令组不可用"));
        else
            server->setReply("GET", treePath, FakeReply::ok(QJsonArray{QJsonObject{{"name", "缺少指令"}}}));
        auto *panel = openPanel();
        QTRY_COMPARE(panel->bodyText(), body);
        QCOMPARE(toasts->texts(ToastType::error), refused ? QStringList{"指令组不可用"} : QStringList{});
    }

    void emptyGroupsSayNoCommands() {
        server->setReply(
            "GET", treePath,
            FakeReply::ok(QJsonArray{QJsonObject{{"name", "空组"}, {"cloudServerCommands", QJsonArray{}}}}));
        auto *panel = openPanel();
        QTRY_COMPARE(panel->bodyText(), QString("没有可用的指令"));
    }

    void aReplyAfterClosingChangesNothing() {
        server->setReply("GET", treePath, FakeReply::silence());
        openPanel();
        QTRY_COMPARE(server->requests(treePath).size(), 1);
        QTest::mouseClick(bar->shortcutButton()->box(), Qt::LeftButton);
        QTRY_VERIFY(!bar->shortcutButton()->panel());
        server->setReply("GET", treePath, FakeReply::ok(commandTree()));
        // The popup stays closed and the field untouched whatever arrives later.
        QVERIFY(!bar->shortcutButton()->popup()->card());
        QCOMPARE(bar->field()->text(), QString());
    }

    void choosingClosesThenFillsAndReopeningReloads() {
        server->setReply("GET", treePath, FakeReply::ok(commandTree()));
        QTest::keyClicks(bar->field(), "say hello");
        auto *panel = openPanel();
        QTRY_VERIFY(!panel->isLoading());
        QTest::keyClicks(panel->searchField(), "wea");
        QVERIFY(panel->choose("weather"));
        QTRY_VERIFY(!bar->shortcutButton()->panel());
        QCOMPARE(bar->field()->text(), QString("weather"));
        QTRY_VERIFY(bar->field()->hasFocus());
        QCOMPARE(daemon->received("send command").size(), 0);
        auto *again = openPanel();
        QCOMPARE(again->searchField()->text(), QString());
        QTRY_VERIFY(!again->isLoading());
        QCOMPARE(server->requests(treePath).size(), 2);
    }

    // Escape in the open panel closes it, as a click outside does.
    void escapeCloses() {
        server->setReply("GET", treePath, FakeReply::ok(commandTree()));
        auto *panel = openPanel();
        QTRY_VERIFY(!panel->isLoading());
        QTRY_VERIFY(panel->searchField()->hasFocus());
        QTest::keyClicks(panel->searchField(), "ki");
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!bar->shortcutButton()->panel());
        QVERIFY(!bar->shortcutButton()->popup()->card());
    }

    // A command or introduction too long for its half of the row ends in an ellipsis, also while searching.
    void aLongShortcutEndsInAnEllipsis_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("listed") << QString();
        QTest::newRow("searched") << "enchant";
    }
    void aLongShortcutEndsInAnEllipsis() {
        QFETCH(QString, query);
        const QString longCommand =
            "give @p minecraft:diamond_sword{Enchantments:[{id:sharpness,lvl:5},{id:unbreaking,lvl:3},"
            "{id:looting,lvl:3},{id:fire_aspect,lvl:2}],display:{Name:'\"Excalibur\"'}} 1";
        const QString longIntroduction = QString("给最近的玩家一把附魔钻石剑，").repeated(8);
        server->setReply("GET", treePath,
                         FakeReply::ok(QJsonArray{QJsonObject{
                             {"name", "物品"},
                             {"cloudServerCommands",
                              QJsonArray{QJsonObject{{"command", longCommand}, {"introduce", longIntroduction}},
                                         QJsonObject{{"command", "kick"}, {"introduce", "踢出玩家"}}}}}}));
        auto *panel = openPanel();
        QTRY_VERIFY(!panel->isLoading());
        if (!query.isEmpty())
            QTest::keyClicks(panel->searchField(), query);
        QList<QLabel *> halves;
        QTRY_VERIFY((halves = panel->findChildren<QLabel *>("commandShortcutText")).size() >= 2);
        QTRY_VERIFY(halves.first()->isVisible() && halves.first()->width() > 0);
        for (QLabel *half : halves.mid(0, 2)) {
            const QString shown = half->text();
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            QVERIFY(shown.size() > 1);
            const QString full = half == halves.first() ? longCommand : longIntroduction;
            QVERIFY(full.startsWith(shown.chopped(1)));
            // What is drawn fits the half it stands in.
            QVERIFY(half->property("drawnWidth").toInt() > 0);
            QVERIFY(half->property("drawnWidth").toInt() <= half->contentsRect().width());
        }
        // A command that fits is shown whole.
        if (query.isEmpty()) {
            const auto rest = panel->findChildren<QLabel *>("commandShortcutText");
            QCOMPARE(rest.at(2)->text(), QString("kick"));
        }
    }

    // A command shows exactly as the server gave it: runs of blanks and markup characters as written, listed and
    // while a search marks part of it.
    void aCommandShowsExactly_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("listed") << QString();
        QTest::newRow("searched") << "a   b";
    }
    void aCommandShowsExactly() {
        QFETCH(QString, query);
        const QString command = "say  a   b <b>x</b> &amp; \"q\"";
        const QString introduction = "two  blanks, <i>three</i>   more";
        server->setReply(
            "GET", treePath,
            FakeReply::ok(QJsonArray{QJsonObject{
                {"name", "聊天"},
                {"cloudServerCommands", QJsonArray{QJsonObject{{"command", command}, {"introduce", introduction}}}}}}));
        auto *panel = openPanel();
        QTRY_VERIFY(!panel->isLoading());
        if (!query.isEmpty())
            QTest::keyClicks(panel->searchField(), query);
        QList<QLabel *> halves;
        QTRY_VERIFY((halves = panel->findChildren<QLabel *>("commandShortcutText")).size() == 2);
        QTRY_VERIFY(halves.first()->isVisible() && halves.first()->width() > 0);
        for (QLabel *half : halves) {
            const QString full = half == halves.first() ? command : introduction;
            QCOMPARE(half->textFormat(), Qt::PlainText);
            QCOMPARE(half->text(), full);
            // Painted as wide as the whole text with every blank, the marked part bold.
            const auto spans = CommandShortcutPanel::markMatches(full, query);
            QFont bold = half->font();
            bold.setBold(true);
            int width = 0;
            for (const auto &span : spans)
                width += QFontMetrics(span.marked ? bold : half->font()).horizontalAdvance(span.text);
            QCOMPARE(half->property("drawnWidth").toInt(), width);
        }
    }

    void aClickOutsideCloses() {
        server->setReply("GET", treePath, FakeReply::ok(commandTree()));
        openPanel();
        QWidget *outside = window->overlayHost()->childAt(QPoint(5, 5));
        QVERIFY(outside);
        QTest::mouseClick(outside, Qt::LeftButton, {}, outside->mapFrom(window->overlayHost(), QPoint(5, 5)));
        QTRY_VERIFY(!bar->shortcutButton()->panel());
    }
};

KIVO_TEST(TestCommandShortcuts)
#include "test_command_shortcuts.moc"
