#include "server_manage_fixture.h"
#include "test_gate.h"
#include "test_registry.h"

#include "cloud_server/server_manage/port/port_card.h"
#include "cloud_server/server_manage/port/port_info_item.h"
#include "cloud_server/server_manage/port/server_port_page.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "views/themed_icon.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {
const QString kList = QStringLiteral("/servers/getNetWorks/s1");
const QString kNote = QStringLiteral("/servers/netWorks/setNote");
const QString kPrimary = QStringLiteral("/servers/netWorks/primary");

QJsonObject portJson(qint64 id, int port, bool isDefault, const QJsonValue &notes = QJsonValue::Undefined) {
    QJsonObject o{{"id", id}, {"ipAlias", "play.example.test"}, {"port", port}, {"isDefault", isDefault}};
    if (!notes.isUndefined())
        o.insert("notes", notes);
    return o;
}
} // namespace

// The ports page: copying, notes sent once per edit and put back when refused, and choosing the default.
class TestServerPortPage : public QObject, ServerManageFixture {
    Q_OBJECT

    ServerPortPage *page = nullptr;

    void openList(const QJsonArray &list) {
        server->setReply("GET", kList, FakeReply::ok(list));
        page = new ServerPortPage(services(), "s1");
        show(page);
        QTRY_VERIFY(page->view() != ServerPortPage::View::loading);
    }
    static QJsonArray threePorts() {
        return {portJson(1, 25565, true, "游戏端口"), portJson(2, 25572, false), portJson(3, 8123, false, "在线地图")};
    }
    // Types into the note field as a user does: focus, select all, type (inserted, as an input method would).
    void typeNote(PortCard *card, const QString &text) {
        AppTextField *field = card->noteField();
        window->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            field->insert(text);
    }
    void leave(PortCard *card) {
        card->noteField()->clearFocus();
        QTRY_VERIFY(!card->noteField()->hasFocus());
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        setOfflineServers({makeServer("s1")});
    }
    void cleanup() {
        page = nullptr;
        stopFixture();
    }

    void copy_data() {
        QTest::addColumn<bool>("address");
        QTest::addColumn<QString>("value");
        QTest::newRow("address") << true << "play.example.test";
        QTest::newRow("port as digits") << false << "25572";
    }
    void copy() {
        QFETCH(bool, address);
        QFETCH(QString, value);
        openList(threePorts());
        PortCard *card = page->card(2);
        PortInfoItem *item = address ? card->addressItem() : card->portItem();
        QCOMPARE(item->shownValue(), value);
        QTest::mouseClick(item->copyArea(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), value);
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"已复制: " + value});
    }

    // The default shows its check mark; the others their button.
    void defaultMarker() {
        openList(threePorts());
        QCOMPARE(page->cards().size(), 3);
        PortCard *first = page->card(1);
        QVERIFY(first->defaultMark()->isVisible() && !first->defaultButton()->isVisible());
        QCOMPARE(first->markTooltip(), QStringLiteral("已经设置为默认"));
        QVERIFY(!page->card(2)->defaultMark()->isVisible() && page->card(2)->defaultButton()->isVisible());
        QCOMPARE(page->card(2)->noteField()->placeholderText(), QStringLiteral("点击添加备注"));
        QCOMPARE(page->card(3)->noteField()->text(), QStringLiteral("在线地图"));
    }

    // Leaving a field whose text is the saved note sends nothing: an unchanged note, or an empty text without one.
    void unchangedNoteSendsNothing_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("typed");
        QTest::newRow("note typed again") << qint64(3) << "在线地图";
        QTest::newRow("no note, empty text") << qint64(2) << "";
    }
    void unchangedNoteSendsNothing() {
        QFETCH(qint64, id);
        QFETCH(QString, typed);
        openList(threePorts());
        PortCard *card = page->card(id);
        typeNote(card, typed);
        QTest::keyClick(card->noteField(), Qt::Key_Return);
        leave(card);
        settleRequests();
        QVERIFY(server->requests(kNote).isEmpty());
    }

    // Enter ends the edit and takes the focus away; the two hand the same text over once.
    void enterAndFocusLossSendOnce() {
        server->setReply("POST", kNote, FakeReply::ok());
        openList(threePorts());
        PortCard *card = page->card(2);
        typeNote(card, "备用入口");
        QTest::keyClick(card->noteField(), Qt::Key_Return);
        QVERIFY(!card->noteField()->hasFocus());
        QTRY_COMPARE(toasts->texts(ToastType::success), QStringList{"备注已更新"});
        QCOMPARE(server->requests(kNote).size(), 1);
        QCOMPARE(server->requests(kNote).first().json().toObject(),
                 (QJsonObject{{"serverId", "s1"}, {"networkId", 2}, {"notes", "备用入口"}}));
        QCOMPARE(page->savedNote(2), QStringLiteral("备用入口"));
        // Leaving again afterwards sends nothing more.
        card->noteField()->setFocus();
        leave(card);
        settleRequests();
        QCOMPARE(server->requests(kNote).size(), 1);
    }

    void refusedNoteReturnsToSaved() {
        server->setReply("POST", kNote, FakeReply::fail(500, "备注不能包含网址"));
        openList(threePorts());
        PortCard *card = page->card(1);
        typeNote(card, "http://x");
        leave(card);
        QTRY_COMPARE(toasts->texts(ToastType::error), QStringList{"更新备注失败: 备注不能包含网址"});
        QCOMPARE(card->noteField()->text(), QStringLiteral("游戏端口"));
        QCOMPARE(page->savedNote(1), QStringLiteral("游戏端口"));
    }

    // "设置中..." on the pressed button only; success toasts the quoted address and reloads.
    void setDefault() {
        server->setReply("POST", kPrimary, FakeReply::ok());
        openList(threePorts());
        PortCard *pressed = page->card(2);
        QTest::mouseClick(pressed->defaultButton(), Qt::LeftButton);
        QVERIFY(pressed->defaultButton()->options().isLoading);
        QCOMPARE(pressed->defaultButton()->options().loadingText, QStringLiteral("设置中..."));
        QVERIFY(!page->card(3)->defaultButton()->options().isLoading);
        QVERIFY(page->card(3)->defaultButton()->isActive());
        server->setReply("GET", kList,
                         FakeReply::ok(QJsonArray{portJson(1, 25565, false, "游戏端口"), portJson(2, 25572, true),
                                                  portJson(3, 8123, false, "在线地图")}));
        QTRY_COMPARE(toasts->texts(ToastType::success), QStringList{"已将\"play.example.test:25572\"设为默认"});
        QCOMPARE(server->requests(kPrimary).first().json().toObject(),
                 (QJsonObject{{"serverId", "s1"}, {"networkId", 2}}));
        QTRY_COMPARE(server->requests(kList).size(), 2);
        QTRY_VERIFY(page->view() == ServerPortPage::View::list && page->card(2)->defaultMark()->isVisible());
        QVERIFY(!page->card(1)->defaultMark()->isVisible());
    }

    void failedDefaultKeepsTheMark() {
        server->setReply("POST", kPrimary, FakeReply::fail(500, "端口不存在"));
        openList(threePorts());
        QTest::mouseClick(page->card(3)->defaultButton(), Qt::LeftButton);
        QTRY_COMPARE(toasts->texts(ToastType::error), QStringList{"设置默认端口失败: 端口不存在"});
        QVERIFY(!page->card(3)->defaultButton()->options().isLoading);
        QVERIFY(page->card(1)->defaultMark()->isVisible());
        QCOMPARE(server->requests(kList).size(), 1);
    }

    // A saved note stays in its field when another port's "设为默认" fails, whether the note's reply comes before
    // or after; leaving the field untouched afterwards sends nothing.
    void savedNoteSurvivesAFailedDefault_data() {
        QTest::addColumn<bool>("noteReplyLast");
        QTest::newRow("note saved first") << false;
        QTest::newRow("note reply after the default's") << true;
    }
    void savedNoteSurvivesAFailedDefault() {
        QFETCH(bool, noteReplyLast);
        Gate gate;
        server->setReply("POST", kNote, noteReplyLast ? FakeReply::ok().heldBy(&gate) : FakeReply::ok());
        server->setReply("POST", kPrimary, FakeReply::fail(500, "端口不存在"));
        openList(threePorts());
        PortCard *card = page->card(3);
        typeNote(card, "AAA");
        QTest::keyClick(card->noteField(), Qt::Key_Return);
        if (noteReplyLast)
            QTRY_COMPARE(server->requests(kNote).size(), 1);
        else
            QTRY_COMPARE(toasts->texts(ToastType::success), QStringList{"备注已更新"});

        QTest::mouseClick(page->card(2)->defaultButton(), Qt::LeftButton);
        QTRY_COMPARE(toasts->texts(ToastType::error), QStringList{"设置默认端口失败: 端口不存在"});
        QCOMPARE(card->noteField()->text(), QStringLiteral("AAA"));
        if (noteReplyLast) {
            gate.release();
            QTRY_COMPARE(toasts->texts(ToastType::success), QStringList{"备注已更新"});
            QCOMPARE(card->noteField()->text(), QStringLiteral("AAA"));
        }
        QCOMPARE(page->savedNote(3), QStringLiteral("AAA"));

        window->activateWindow();
        card->noteField()->setFocus();
        QTRY_VERIFY(card->noteField()->hasFocus());
        leave(card);
        settleRequests();
        QCOMPARE(server->requests(kNote).size(), 1);
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"备注已更新"});
    }

    // No allocations: an empty area without a message; a failed load: its text and "重试".
    void emptyAndFailedLoads() {
        openList({});
        QCOMPARE(page->view(), ServerPortPage::View::list);
        QVERIFY(page->cards().isEmpty());
        for (QLabel *label : page->findChildren<QLabel *>()) {
            bool inTitle = false;
            for (QWidget *w = label; w; w = w->parentWidget())
                inTitle |= qobject_cast<CloudServerPageTitle *>(w) != nullptr;
            QVERIFY2(!label->isVisible() || inTitle, qPrintable(label->text()));
        }
        server->setReply("GET", kList, FakeReply::fail(500, "节点离线"));
        page->loadPorts();
        QTRY_COMPARE(page->view(), ServerPortPage::View::error);
        QCOMPARE(page->errorLabel()->text(), QStringLiteral("节点离线"));
        QVERIFY(page->retryButton()->isVisible());
    }
};

KIVO_TEST(TestServerPortPage)
#include "test_server_port_page.moc"
