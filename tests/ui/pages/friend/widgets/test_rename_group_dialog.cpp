#include "test_registry.h"
#include "ui/pages/friend/friend_tab_fixture.h"

#include "api/friend/friend_session_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "pages/friend/widgets/rename_group_dialog.h"

#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
const QString kRevisePath = QStringLiteral("/friendSession/reviseTitle");
} // namespace

// Renaming a group conversation against the fake server.
class TestRenameGroupDialog : public QObject {
    Q_OBJECT

    FriendTabFixture<QWidget> tab;
    QStringList renamedTo;

    RenameGroupDialog *open() {
        renamedTo.clear();
        return showRenameGroupDialog(tab.kit->window.get(),
                                     FriendSessionApi(tab.api(), tab.signedIn.core().friendSessions),
                                     QStringLiteral("g1"), QStringLiteral("周末开黑群"),
                                     [this](const QString &title) { renamedTo.append(title); });
    }

private slots:
    void initTestCase() { tab.setUp(); }
    void init() { tab.init(); }
    void cleanup() { tab.cleanup(); }
    void cleanupTestCase() { tab.tearDown(); }

    void opensWithTheNameSelected() {
        RenameGroupDialog *dialog = open();
        QVERIFY(dialog->isBarrierDismissible());
        QCOMPARE(dialog->field()->text(), QStringLiteral("周末开黑群"));
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("请输入新的群组名称"));
        QTRY_COMPARE(dialog->field()->selectedText(), QStringLiteral("周末开黑群"));
        QVERIFY(dialog->field()->hasFocus());
    }

    void blankNameSendsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void blankNameSendsNothing() {
        QFETCH(QString, name);
        tab.server().setReply("POST", kRevisePath, FakeReply::ok());
        RenameGroupDialog *dialog = open();
        dialog->field()->setText(name);
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        dialog->rename();
        QVERIFY(!dialog->isSaving());
        QCOMPARE(tab.server().requestCount(kRevisePath), 0);
        QCOMPARE(tab.openDialog<RenameGroupDialog>(), dialog);
    }

    void renames_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("refused") << true;
    }
    void renames() {
        QFETCH(bool, fails);
        tab.server().setReply("POST", kRevisePath,
                              (fails ? FakeReply::fail(500, QStringLiteral("失败")) : FakeReply::ok()).withDelay(150));
        RenameGroupDialog *dialog = open();
        dialog->field()->setText(QStringLiteral("  周五开黑群 "));
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QVERIFY(dialog->isSaving());
        QVERIFY(!dialog->confirmButton()->isActive());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTRY_VERIFY(!dialog->isSaving());
        const QJsonObject body = tab.server().lastRequest(kRevisePath)->json().toObject();
        QCOMPARE(body.value("sessionId").toString(), QStringLiteral("g1"));
        QCOMPARE(body.value("title").toString(), QStringLiteral("周五开黑群"));
        if (fails) {
            QVERIFY(renamedTo.isEmpty());
            QCOMPARE(tab.openDialog<RenameGroupDialog>(), dialog);
            QCOMPARE(dialog->field()->text(), QStringLiteral("  周五开黑群 "));
            QVERIFY(dialog->confirmButton()->isActive());
            QVERIFY(dialog->cancelButton()->isEnabled());
        } else {
            QCOMPARE(renamedTo, QStringList{"周五开黑群"});
            QVERIFY(!tab.openDialog<RenameGroupDialog>());
        }
    }
};

KIVO_TEST(TestRenameGroupDialog)
#include "test_rename_group_dialog.moc"
