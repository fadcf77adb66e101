#include "files_fixture.h"
#include "generous_waits.h"
#include "test_registry.h"

#include "cloud_server/server_manage/files/file_breadcrumb.h"
#include "cloud_server/server_manage/files/file_toolbar.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "cloud_server/server_manage/files/uploading_files_list.h"
#include "popups/popup_overlay.h"
#include "services/cloud_server/file_upload_service.h"
#include "theme/theme_helper.h"
#include "ui/window_input.h"

#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The toolbar and the path bar, in the real main window.
class TestFileBars : public QObject, FilesFixture {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(startFixture());
        rows.clear();
    }
    void cleanup() { stopFixture(); }

    void segments_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("relative");
        QTest::addColumn<int>("chevrons");
        QTest::newRow("root") << "/" << QStringList{"根目录"} << QStringList{"/"} << QStringList{""} << 0;
        QTest::newRow("world/region") << "/world/region/" << QStringList{"根目录", "world", "region"}
                                      << QStringList{"/", "/world/", "/world/region/"}
                                      << QStringList{"../../", "../", ""} << 2;
    }
    void segments() {
        QFETCH(QString, path);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, relative);
        QFETCH(int, chevrons);
        QStringList navigated;
        FileBreadcrumbActions actions;
        actions.onNavigate = [&](const QString &folder) { navigated << folder; };
        auto *bar = new FileBreadcrumb(actions);
        bar->setPath(path);
        show(bar);
        QCOMPARE(bar->segments().size(), labels.size());
        QCOMPARE(bar->chevronCount(), chevrons);
        for (int i = 0; i < labels.size(); ++i) {
            HoverableBreadcrumbSegment *segment = bar->segments()[i];
            QCOMPARE(segment->label(), labels[i]);
            QCOMPARE(segment->folder(), folders[i]);
            QCOMPARE(segment->relativePath(), relative[i]);
            QCOMPARE(segment->isCurrent(), i == labels.size() - 1);
        }
        QTest::mouseClick(bar->segments().first(), Qt::LeftButton);
        QCOMPARE(navigated, QStringList{"/"});
        for (const char *label : {"后退", "前进", "上级目录", "主目录", "刷新"})
            QVERIFY2(bar->button(QString::fromUtf8(label)), label);
    }

    void segmentHoverLook() {
        auto *bar = new FileBreadcrumb({});
        bar->setPath("/world/");
        show(bar);
        HoverableBreadcrumbSegment *segment = bar->segments().first();
        QCOMPARE(segment->fillColor().alpha(), 0);
        QTest::mouseMove(segment, segment->rect().center());
        QTRY_VERIFY(segment->isHovered());
        QCOMPARE(segment->fillColor(), ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.1));
    }

    // Long folder names in a narrow window: the path bar scrolls sideways with every label whole, the folder
    // shown in sight, and the wheel brings "根目录" back.
    void longPathScrollsSideways() {
        const QString longName = QStringLiteral("a-rather-long-folder-name-from-a-modpack-%1");
        QString path = "/";
        for (int i = 0; i < 5; ++i)
            path += longName.arg(i) + "/";
        serveListings();
        auto *page = new ServerFilesPage(fileServices(), "s1");
        show(page);
        window->resize(760, window->height());
        QTRY_VERIFY(!page->isLoading());
        page->navigateToPath(path);
        QTRY_VERIFY(!page->isLoading());
        FileBreadcrumb *bar = page->breadcrumb();
        QTRY_COMPARE(bar->segments().size(), 6);
        QTRY_VERIFY(window->width() < 800);
        const auto inView = [&](QWidget *segment) {
            QWidget *view = segment->parentWidget()->parentWidget(); // the scroller's viewport
            const QRect r(segment->mapTo(view, QPoint(0, 0)), segment->size());
            return view->rect().contains(r);
        };
        for (HoverableBreadcrumbSegment *segment : bar->segments()) {
            const int text = QFontMetrics(segment->labelFont()).horizontalAdvance(segment->label());
            QVERIFY2(segment->width() > text, qPrintable(segment->label()));
        }
        HoverableBreadcrumbSegment *first = bar->segments().first();
        HoverableBreadcrumbSegment *last = bar->segments().last();
        QTRY_VERIFY(inView(last));
        QVERIFY(!inView(first));

        // The wheel over the bar moves the row sideways, back to "根目录".
        const QPoint over = last->mapTo(window.get(), last->rect().center());
        const int lastX = last->mapTo(window.get(), QPoint(0, 0)).x();
        wheelAt(window.get(), over, 120);
        QVERIFY(last->mapTo(window.get(), QPoint(0, 0)).x() > lastX);
        for (int turns = 0; turns < 100 && !inView(first); ++turns)
            wheelAt(window.get(), over, 120);
        QVERIFY(inView(first));
        QCOMPARE(first->label(), QStringLiteral("根目录"));
        QTest::mouseClick(first, Qt::LeftButton);
        QTRY_COMPARE(page->currentPath(), QStringLiteral("/"));
        delete page;
    }

    void deleteButtonLooks() {
        int deletes = 0;
        auto *bar = new FileToolbar(rows, *provider, toaster, {});
        show(bar);
        QVERIFY(!bar->isDeleteEnabled());
        QCOMPARE(bar->deleteIconColor(), ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.5));
        QTest::mouseClick(bar->button("删除"), Qt::LeftButton);
        QCOMPARE(deletes, 0);
        bar->setDeleteAction([&] { ++deletes; });
        QVERIFY(bar->isDeleteEnabled());
        QCOMPARE(bar->deleteIconColor(), ThemeHelper::errorColor());
        QTest::mouseClick(bar->button("删除"), Qt::LeftButton);
        QCOMPARE(deletes, 1);
    }

    void badgeAndUploadList() {
        auto *bar = new FileToolbar(rows, *provider, toaster, {});
        show(bar);
        QVERIFY(!bar->isBadgeVisible());
        bar->showUploadList();
        auto *list = qobject_cast<UploadingFilesList *>(
            bar->uploadPopup()->card() ? bar->uploadPopup()->card()->findChild<UploadingFilesList *>() : nullptr);
        QVERIFY(list);
        QVERIFY(list->isShowingEmpty());
        QTRY_COMPARE(list->width(), FileToolbar::kPopupWidth);
        rows.append({"s1\n/a.txt", "a.txt", 0.5, 50, 100, 1536, UploadTaskStatus::uploading});
        QCOMPARE(bar->badgeCount(), 1);
        QVERIFY(bar->isBadgeVisible());
        QTRY_COMPARE(list->rowCount(), 1);
        QVERIFY(!list->isShowingEmpty());
        QCOMPARE(UploadingFilesList::bytesText(rows.uploadingFiles().first()),
                 QStringLiteral("50 B / 100 B • 1.5 KB/s"));
        QCOMPARE(UploadingFilesList::percentText(rows.uploadingFiles().first()), QStringLiteral("50%"));
        list->cancelAll();
        QVERIFY(toasts->texts(ToastType::info).contains("已取消所有上传任务"));
    }

    void aFileWaitingForTheSameFolderIsNamedAndSkipped() {
        FileUploadService uploads(*api, rows);
        provider->setUploadQueue(&uploads);
        server->setReply("GET", "/servers/files/getUploadFile/s1", FakeReply::silence());
        const LocalUploadFile file{QStringLiteral("/nonexistent/config.yml"), "config.yml", 10};
        UploadingFilesList::addFiles(rows, *provider, toaster, {file}, "s1", "/", {});
        QTRY_COMPARE(rows.uploadingFiles().size(), 1);
        UploadingFilesList::addFiles(rows, *provider, toaster, {file}, "s1", "/", {});
        QVERIFY(toasts->texts(ToastType::info).contains("已在上传队列中: config.yml"));
        // Another folder is another upload.
        UploadingFilesList::addFiles(rows, *provider, toaster, {file}, "s1", "/plugins/", {});
        QTRY_COMPARE(rows.uploadingFiles().size(), 2);
        uploads.cancelAllUploads();
        provider->setUploadQueue(nullptr);
    }

    // An upload to a server that stops reading fails at the stall limit over the real network stack; its row
    // then says so and why, and its 重试, reached and pressed by keys, sends it again to a server that answers.
    void aStalledUploadSaysWhyAndRetries() {
        QTcpServer stalled;
        QVERIFY(stalled.listen(QHostAddress::LocalHost, 0));
        // Connections are held open and never read.
        connect(&stalled, &QTcpServer::newConnection, &stalled, [&stalled] {
            while (QTcpSocket *socket = stalled.nextPendingConnection())
                socket->setReadBufferSize(1);
        });
        FileUploadOptions options;
        // Long enough that the retry, which goes through, never meets it on a loaded machine.
        options.transferTimeoutMs = 10000;
        FileUploadService uploads(*api, rows, options);
        provider->setUploadQueue(&uploads);
        server->setReply("GET", "/servers/files/getUploadFile/s1",
                         FakeReply::ok(QStringLiteral("http://127.0.0.1:%1/up").arg(stalled.serverPort())));
        server->setHandler("POST", "/upload/*", [](const RecordedRequest &) { return FakeReply::raw("ok"); });
        QTemporaryDir folder;
        const QString path = folder.filePath("big.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        constexpr qint64 kSize = 8 * 1024 * 1024;
        QVERIFY(f.resize(kSize));
        f.close();

        auto *bar = new FileToolbar(rows, *provider, toaster, {});
        show(bar);
        bar->showUploadList();
        auto *list =
            bar->uploadPopup()->card() ? bar->uploadPopup()->card()->findChild<UploadingFilesList *>() : nullptr;
        QVERIFY(list);
        UploadingFilesList::addFiles(rows, *provider, toaster, {{path, "big.bin", kSize}}, "s1", "/", {});
        const QString id = UploadTask::idOf("s1", "/", "big.bin");
        QTRY_VERIFY(list->rowWidget(id));
        QWidget *row = list->rowWidget(id);
        const auto shown = [row] {
            QStringList out;
            for (const QLabel *label : row->findChildren<QLabel *>())
                if (label->isVisible())
                    out << label->text();
            return out.join('|');
        };
        QTRY_VERIFY2(shown().contains(QStringLiteral("上传失败: 服务器无响应")), qPrintable(shown()));
        QVERIFY2(!shown().contains(QStringLiteral("/s")), qPrintable(shown())); // no speed of a dead transfer
        auto *retry = row->findChild<QWidget *>(QStringLiteral("uploadRetry"));
        QVERIFY(retry && retry->isVisible());

        server->setReply("GET", "/servers/files/getUploadFile/s1", FakeReply::ok(server->origin() + "/upload/s1"));
        retry->setFocus(Qt::TabFocusReason);
        QVERIFY(retry->hasFocus());
        QTest::keyClick(retry, Qt::Key_Return);
        QTRY_VERIFY(rows.row(id) && rows.row(id)->status == UploadTaskStatus::completed);
        QTRY_VERIFY2(shown().contains(QStringLiteral("8 MB / 8 MB")), qPrintable(shown()));
        QVERIFY(!shown().contains(QStringLiteral("上传失败")));
        QVERIFY(!retry->isVisible());
        provider->setUploadQueue(nullptr);
    }

    void viewSwitchNamesTheOtherView() {
        auto *bar = new FileToolbar(rows, *provider, toaster, {});
        show(bar);
        bar->setGridView(true);
        QCOMPARE(bar->viewToggleIcon(), QStringLiteral("list"));
        QCOMPARE(bar->viewToggleTooltip(), QStringLiteral("列表视图"));
        bar->setGridView(false);
        QCOMPARE(bar->viewToggleIcon(), QStringLiteral("grid_view"));
        QCOMPARE(bar->viewToggleTooltip(), QStringLiteral("网格视图"));
    }
};

KIVO_TEST(TestFileBars)
#include "test_file_bars.moc"
