#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/backup/server_backup_page.h"
#include "cloud_server/server_manage/database/server_database_page.h"
#include "cloud_server/server_manage/port/server_port_page.h"
#include "cloud_server/widgets/loading/backup_list_skeleton.h"
#include "cloud_server/widgets/loading/database_list_skeleton.h"
#include "cloud_server/widgets/loading/port_list_skeleton.h"

#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// While a server's list loads, its placeholder stands where the list will appear: at the top of the list's area,
// not in the middle of it.
class TestListPlaceholders : public QObject, ServerManageFixture {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(startFixture());
        provider->setServers({makeServer("s1")});
    }
    void cleanup() { stopFixture(); }

    void placeholderSitsAtTheTop_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("backups") << "/servers/backups/getBackups/s1";
        QTest::newRow("databases") << "/servers/databases/getDatabases/s1";
        QTest::newRow("ports") << "/servers/getNetWorks/s1";
    }
    void placeholderSitsAtTheTop() {
        QFETCH(QString, list);
        // The list never comes: the placeholder stays.
        server->setReply("GET", list, FakeReply::silence());
        QWidget *page = nullptr;
        if (list.contains(QStringLiteral("backups")))
            page = new ServerBackupPage(services(), "s1");
        else if (list.contains(QStringLiteral("databases")))
            page = new ServerDatabasePage(services(), "s1");
        else
            page = new ServerPortPage(services(), "s1");
        show(page);
        QTRY_COMPARE(server->requestCount(list), 1);
        QWidget *placeholder = nullptr;
        for (QWidget *candidate : page->findChildren<QWidget *>())
            if (qobject_cast<BackupListSkeleton *>(candidate) || qobject_cast<DatabaseListSkeleton *>(candidate) ||
                qobject_cast<PortListSkeleton *>(candidate))
                placeholder = candidate;
        QVERIFY(placeholder);
        QTRY_VERIFY(placeholder->isVisible());
        QWidget *area = placeholder->parentWidget();
        // The area is taller than the placeholder, so a centred one would sit lower.
        QTRY_VERIFY(area->height() > placeholder->height() + 100);
        QCOMPARE(placeholder->y(), 0);
        QCOMPARE(placeholder->height(), placeholder->sizeHint().height());
    }
};

KIVO_TEST(TestListPlaceholders)
#include "test_list_placeholders.moc"
