#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/cloud_crawl_test.h"

#include "cloud_server/server_manage/files/dialogs/option_card.h"
#include "cloud_server/server_manage/files/dialogs/upload_type_dialog.h"
#include "cloud_server/server_manage/files/file_operations.h"
#include "cloud_server/server_manage/files/file_toolbar.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "popups/popup_overlay.h"
#include "routes/app_router.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the files of the member's running server, then an upload of several files at once through
// the toolbar, as the member picks them.
class TestCrawlServerFiles : public CloudCrawlTest {
    Q_OBJECT

    const QString location = QStringLiteral("/cloud-server/manage/cs-1001/files");

    ServerFilesPage *page() const { return qobject_cast<ServerFilesPage *>(ui.router->currentPage()); }

    CrawlPlace place() {
        return crawler->route(location, {}, nullptr, [this] { return page() && !page()->isLoading(); });
    }

    QStringList shownNames() const {
        QStringList names;
        if (page())
            for (const cloud::FileItem &item : page()->files())
                names << item.name;
        return names;
    }

private slots:

    void files() {
        crawler->crawl(place());
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Each file shows in the folder once it is up; none is reported as failed.
    void uploadOfSeveralFiles_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("five") << 5;
    }
    void uploadOfSeveralFiles() {
        QFETCH(int, count);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList paths;
        QStringList names;
        for (int i = 1; i <= count; ++i) {
            names << QStringLiteral("crawl-upload-%1-of-%2.bin").arg(i).arg(count);
            paths << dir.filePath(names.last());
            QFile file(paths.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray(48 * 1024 + i, char('a' + i))) > 0);
        }
        RecordingToasts toasts;
        QVERIFY(crawler->visit(place()));
        FileOperations::Pickers pickers;
        pickers.files = [paths] { return paths; };
        page()->operations()->setPickers(pickers);

        // The upload list of an earlier upload is still open: the member clicks beside it first.
        PopupOverlayController *list = page()->toolbar()->uploadPopupController();
        if (list->isShown()) {
            crawler->click(ui.window->findChild<QWidget *>(QStringLiteral("titleBarDragArea")));
            QTRY_VERIFY(!list->isShown());
            QVERIFY(crawler->settle());
        }
        QWidget *upload = ClientCrawler::control({page()}, QStringLiteral("上传文件"));
        QVERIFY(upload);
        crawler->click(upload);
        cloud::UploadTypeDialog *type = nullptr;
        const auto typeShown = [&] {
            for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
                if ((type = qobject_cast<cloud::UploadTypeDialog *>(dialog)))
                    return true;
            return false;
        };
        QTRY_VERIFY(typeShown());
        QVERIFY(crawler->settle());
        crawler->click(type->filesCard());

        const auto failures = [&toasts] {
            QStringList failed;
            for (const QString &text : toasts.texts(ToastType::error))
                if (text.startsWith(QStringLiteral("上传失败")))
                    failed << text;
            return failed;
        };
        const auto allShown = [&] {
            const QStringList shown = shownNames();
            return std::all_of(names.cbegin(), names.cend(), [&shown](const QString &n) { return shown.contains(n); });
        };
        QTRY_VERIFY(allShown() || !failures().isEmpty());
        QVERIFY2(failures().isEmpty(), qPrintable(failures().join(QLatin1Char('\n'))));
        crawler->settle();
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlServerFiles)
#include "test_crawl_server_files.moc"
