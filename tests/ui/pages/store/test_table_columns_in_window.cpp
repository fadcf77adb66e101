#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "dialogs/overlay_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "frame/title_bar/title_bar.h"
#include "pages/account/invite_code_page_content.h"
#include "pages/store/cdk_page.h"
#include "pages/store/consume_record_page.h"
#include "pages/store/store_page.h"
#include "views/common_table.h"

#include <QLayout>
#include <QScrollArea>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

// Where each column of `row` lies in the window: its cells' slots, left and right edges.
QList<QPair<int, int>> columnEdges(QWidget *row) {
    QList<QPair<int, int>> edges;
    QLayout *layout = row->layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        const QRect slot = layout->itemAt(i)->geometry();
        const QPoint left = row->mapTo(row->window(), slot.topLeft());
        edges.append({left.x(), left.x() + slot.width()});
    }
    return edges;
}

// Empty when every column of the first row starts and ends under its heading; else what is off.
QString misalignment(CommonTable *table) {
    const auto heading = columnEdges(table->header());
    const auto cells = columnEdges(table->rowWidget(0));
    if (heading.size() != cells.size() || heading.isEmpty())
        return QStringLiteral("%1 headings over %2 cells").arg(heading.size()).arg(cells.size());
    QStringList off;
    for (qsizetype i = 0; i < heading.size(); ++i)
        if (heading[i] != cells[i])
            off << QStringLiteral("column %1: heading %2..%3, cells %4..%5")
                       .arg(i)
                       .arg(heading[i].first)
                       .arg(heading[i].second)
                       .arg(cells[i].first)
                       .arg(cells[i].second);
    return off.join(QStringLiteral("; "));
}

} // namespace

// The record tables where the member reads them, in the signed-in window against the development server: the
// store's consumption and redeem-code records and the invitation page's two lists. The body's scroll bar is
// always there; its columns still sit under their headings.
class TestTableColumnsInWindow : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    StorePage *storePage() const { return qobject_cast<StorePage *>(ui.router->currentPage()); }

    OverlayDialog *openedDialog() const {
        const auto open = OverlayDialog::openDialogs(ui.window->overlayHost());
        return open.size() == 1 ? open.first() : nullptr;
    }

    // The table shows rows, laid out: its columns are read as the member sees them.
    static void checkColumns(CommonTable *table) {
        QVERIFY(table);
        QTRY_VERIFY(table->rowCount() > 0 && table->rowWidget(0)->isVisible() && table->body()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(table->body()->viewport()->width() < table->body()->width()); // the bar takes its room
        const QString off = misalignment(table);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

private slots:
    void initTestCase() { QVERIFY(ui.start()); }
    void cleanupTestCase() { ui.stop(); }
    void cleanup() { ui.closeDialogs(); }

    void storeRecords_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("consumption records") << "消费记录";
        QTest::newRow("redeem codes") << "CDK兑换";
    }
    void storeRecords() {
        QFETCH(QString, action);
        ui.router->go(QStringLiteral("/store"));
        QTRY_VERIFY(storePage());
        QTest::mouseClick(storePage()->actionButton(action), Qt::LeftButton);
        OverlayDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openedDialog()));
        CommonTable *table = nullptr;
        if (auto *records = dialog->findChild<ConsumeRecordPage *>())
            table = records->table();
        else if (auto *codes = dialog->findChild<CDKPage *>())
            table = codes->table();
        checkColumns(table);
    }

    void invitationLists_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("rebates") << 0;
        QTest::newRow("invited users") << 1;
    }
    void invitationLists() {
        QFETCH(int, tab);
        auto *bar = ui.window->findChild<TitleBar *>();
        QVERIFY(bar);
        QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
        OverlayDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openedDialog()));
        auto *overlay = dialog->findChild<SettingsOverlay *>();
        QVERIFY(overlay);
        overlay->choose(QStringLiteral("邀请码"));
        auto *invite = qobject_cast<InviteCodePageContent *>(overlay->currentPage());
        QVERIFY(invite);
        invite->selectTab(tab);
        checkColumns(tab == 0 ? invite->rebateTable() : invite->sonUserTable());
    }
};

KIVO_TEST(TestTableColumnsInWindow)
#include "test_table_columns_in_window.moc"
