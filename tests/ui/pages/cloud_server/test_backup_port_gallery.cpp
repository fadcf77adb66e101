#include "backup_page_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "cloud_server/server_manage/backup/backup_card.h"
#include "cloud_server/server_manage/backup/create_backup_dialog.h"
#include "cloud_server/server_manage/backup/delete_backup_dialog.h"
#include "cloud_server/server_manage/backup/restore_backup_dialog.h"
#include "cloud_server/server_manage/backup/server_backup_page.h"
#include "cloud_server/server_manage/port/port_card.h"
#include "cloud_server/server_manage/port/server_port_page.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "cloud_server/server_manage/tutorial/tutorial_page.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/icon_button.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVariantAnimation>

using namespace kivo;
using namespace kivo::test;

// The backups, ports and tutorial pages and the backup dialogs in the dark and light themes, under tests/gallery/.
class TestBackupPortGallery : public QObject, BackupPageFixture {
    Q_OBJECT

    void shell(const QString &key, QWidget *child) {
        auto *page = new ServerManagePage(services(), "s1");
        RouteState state;
        state.path = "/cloud-server/manage/s1/" + key;
        page->setRouteState(state);
        page->outlet()->addWidget(child);
        show(page);
    }
    ServerBackupPage *backups() {
        auto *page = new ServerBackupPage(backupServices(), "s1");
        shell("backup", page);
        [&] { QTRY_VERIFY(page->view() != ServerBackupPage::View::loading); }();
        return page;
    }
    template <typename Dialog> Dialog *settledDialog() {
        Dialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = openDialog<Dialog>()) && settled(dialog)); }();
        QPointer<QVariantAnimation> fade = dialog ? dialog->template findChild<QVariantAnimation *>() : nullptr;
        [&] { QTRY_VERIFY(!fade || fade->state() == QAbstractAnimation::Stopped); }();
        return dialog;
    }

    // Each theme builds the scene anew, so every colour is that theme's.
    template <typename Build> void shoot(const QString &name, Build build) {
        const QString folder = buildPath("gallery");
        QVERIFY(QDir().mkpath(folder));
        for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
            ThemeProvider::instance().setThemeType(type);
            AppStyle::applyTheme(ThemeProvider::instance().theme());
            build();
            QCoreApplication::processEvents();
            const QString file = name + (type == ThemeType::light ? "_light.png" : "_dark.png");
            QVERIFY(window->grab().save(QDir(folder).filePath(file)));
            for (auto *dialog : OverlayDialog::openDialogs(window->overlayHost()))
                dialog->close();
            QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
        }
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }

    static QJsonArray someBackups() {
        return {backupJson("u1", "开服存档", true, 268435456, "2025-02-13T09:15:00"),
                backupJson("u2", "每日备份", false, 734003200, "2025-03-04T03:00:00"),
                backupJson("u3", "配置文件", false, 47104, "2025-03-05T21:42:10")};
    }

private slots:
    void init() { QVERIFY(startBackups(5)); }
    void cleanup() { stopBackups(); }

    void backupList() {
        serveBackups(someBackups());
        shoot("manage_backups", [this] { backups(); });
    }

    void backupLimitZero() {
        backupRecord->backupLimit = 0;
        serveBackups({});
        shoot("manage_backups_limit0", [this] { backups(); });
    }

    void createDialog() {
        serveBackups(someBackups());
        shoot("manage_backup_create", [this] {
            ServerBackupPage *page = backups();
            QTest::mouseClick(page->newBackupButton(), Qt::LeftButton);
            auto *dialog = settledDialog<CreateBackupDialog>();
            dialog->nameField()->setText(QString(31, QChar(0x5B58)));
            dialog->ignoredField()->setPlainText("logs/\ncache/");
            dialog->submit();
        });
    }

    void restoreDialog() {
        serveBackups(someBackups());
        shoot("manage_backup_restore", [this] {
            ServerBackupPage *page = backups();
            QTest::mouseClick(page->card("u1")->restoreButton(), Qt::LeftButton);
            auto *dialog = settledDialog<RestoreBackupDialog>();
            QTest::mouseClick(dialog->truncateBox(), Qt::LeftButton, {}, dialog->truncateBox()->rect().center());
        });
    }

    void deleteDialog() {
        serveBackups(someBackups());
        server->setReply("POST", "/servers/backups/delete/s1/u2", FakeReply::silence());
        shoot("manage_backup_delete", [this] {
            ServerBackupPage *page = backups();
            QTest::mouseClick(page->card("u2")->deleteButton(), Qt::LeftButton);
            auto *dialog = settledDialog<DeleteBackupDialog>();
            QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton); // busy: "删除中..."
        });
    }

    void ports() {
        server->setReply(
            "GET", "/servers/getNetWorks/s1",
            FakeReply::ok(QJsonArray{
                QJsonObject{{"id", 1},
                            {"ipAlias", "play.example.test"},
                            {"port", 25565},
                            {"notes", "游戏端口"},
                            {"isDefault", true}},
                QJsonObject{{"id", 2}, {"ipAlias", "play.example.test"}, {"port", 25572}, {"isDefault", false}},
                QJsonObject{{"id", 3},
                            {"ipAlias", "play.example.test"},
                            {"port", 8123},
                            {"notes", "在线地图"},
                            {"isDefault", false}}}));
        server->setReply("POST", "/servers/netWorks/primary", FakeReply::silence());
        shoot("manage_ports", [this] {
            auto *page = new ServerPortPage(services(), "s1");
            shell("port", page);
            QTRY_VERIFY(page->view() == ServerPortPage::View::list);
            QTest::mouseClick(page->card(3)->defaultButton(), Qt::LeftButton);
            window->activateWindow();
            AppTextField *note = page->card(2)->noteField();
            note->setFocus();
            note->insert("备用入口");
        });
    }

    void tutorial() {
        shoot("manage_tutorial", [this] {
            shell("tutorial", new TutorialPage({"云服小助手", "kivo_cloud_demo", "10001"}));
        });
    }
};

KIVO_TEST(TestBackupPortGallery)
#include "test_backup_port_gallery.moc"
