#include "test_registry.h"

#include "kit/kit_fixture.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "pages/channel/settings/delete_channel_dialog.h"

#include <QPointer>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestDeleteChannelDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

private slots:
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() { kit.reset(); }

    void onlyTheExactNameEnablesDeletion_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("exact") << "Kivo 开黑" << true;
        QTest::newRow("trailing space") << "Kivo 开黑 " << false;
        QTest::newRow("other case") << "kivo 开黑" << false;
        QTest::newRow("part") << "Kivo" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyTheExactNameEnablesDeletion() {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        Gate gate;
        QPointer dialog = showDeleteChannelDialog("Kivo 开黑", kit->window.get(), [&gate] { return gate.wait(); });
        QCOMPARE(dialog->nameField()->placeholderText(), QStringLiteral("Kivo 开黑"));
        dialog->nameField()->setText(typed);
        QCOMPARE(dialog->deleteButton()->isActive(), enabled);
        dialog->confirm();
        QCOMPARE(gate.calls, enabled ? 1 : 0);
        QCOMPARE(dialog->isDeleting(), enabled);
        gate.release();
        QTRY_COMPARE(!dialog || dialog->isClosing(), enabled);
    }

    void deletingOnceThenClosingOrRetrying() {
        Gate gate;
        bool closedWith = false;
        QPointer dialog = showDeleteChannelDialog("Kivo", kit->window.get(), [&gate] { return gate.wait(); });
        QObject alive; // the connection ends before what it captures
        connect(dialog, &OverlayDialog::finished, &alive, [&](const QVariant &r) { closedWith = r.toBool(); });
        dialog->nameField()->setText("Kivo");
        dialog->confirm();
        dialog->confirm();
        QCOMPARE(gate.calls, 1);
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QVERIFY(dialog->deleteButton()->options().isLoading);
        QCOMPARE(dialog->deleteButton()->options().loadingText, QStringLiteral("删除中..."));

        // A failure leaves the typed name and the button ready again.
        gate.fail();
        QTRY_VERIFY(!dialog->isDeleting());
        QVERIFY(!dialog->isClosing());
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("Kivo"));
        QVERIFY(dialog->deleteButton()->isActive());
        QVERIFY(dialog->cancelButton()->isEnabled());

        dialog->confirm();
        gate.release();
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QVERIFY(closedWith);
    }

    void cancelClosesWithoutRunningTheAction() {
        Gate gate;
        QVariant closedWith;
        QPointer dialog = showDeleteChannelDialog("Kivo", kit->window.get(), [&gate] { return gate.wait(); });
        QObject alive; // the connection ends before what it captures
        connect(dialog, &OverlayDialog::finished, &alive, [&](const QVariant &r) { closedWith = r; });
        dialog->cancel();
        QCOMPARE(closedWith, QVariant(false));
        QCOMPARE(gate.calls, 0);
    }
};

KIVO_TEST(TestDeleteChannelDialog)
#include "test_delete_channel_dialog.moc"
