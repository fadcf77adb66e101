#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/file_download_dialog.h"
#include "kit/kit_fixture.h"
#include "services/local/cancel_token.h"
#include "services/local/platform_service.h"
#include "toasts/toast_manager.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <stdexcept>

#include <qcoro/qcorosignal.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// A transfer the test drives: progress, completion and failure by hand; a cancel reports "下载已取消".
class ScriptedPlatform : public QObject, public PlatformService {
    Q_OBJECT
public:
    CompleteCallback complete;
    ErrorCallback error;
    ProgressCallback progress;
    QPointer<CancelToken> token;
    QString fileName;
    QString url;
    bool pickerCancelled = false;
    QString silentFailure; // thrown instead of reported
    int calls = 0;

    QCoro::Task<void> initialize() override { co_return; }
    QCoro::Task<bool> setAutoLaunch(bool) override { co_return false; }
    QCoro::Task<bool> isAutoLaunchEnabled() override { co_return false; }
    QCoro::Task<void> downloadFile(CancelToken *cancelToken, QString name, CompleteCallback onComplete,
                                   ErrorCallback onError, ProgressCallback onProgress, QString address) override {
        ++calls;
        if (!silentFailure.isEmpty())
            throw std::runtime_error(silentFailure.toStdString());
        if (pickerCancelled)
            co_return;
        token = cancelToken;
        fileName = name;
        url = address;
        complete = onComplete;
        error = onError;
        progress = onProgress;
        connect(cancelToken, &CancelToken::cancelled, this, [this] { error(QStringLiteral("下载已取消")); });
        co_await qCoro(this, &ScriptedPlatform::ended);
    }
    void finish() {
        complete();
        emit ended();
    }
    void failWith(const QString &message) {
        error(message);
        emit ended();
    }

signals:
    void ended();
};

} // namespace

class TestFileDownloadDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ToastManager> toastManager;
    qint64 clock = 0;

    FileDownloadDialog *openDialog(int tickMs = 60000) {
        auto *dialog = new FileDownloadDialog(kit->window.get(), QStringLiteral("world.zip"),
                                              QStringLiteral("http://127.0.0.1:1/f"), *platform, *toastManager);
        dialog->setTimings(tickMs, 10, 30);
        dialog->setClock([this] { return clock; });
        dialog->open();
        dialog->start();
        return dialog;
    }

private slots:
    void init() {
        kit = std::make_unique<KitWindow>();
        toastManager = std::make_unique<ToastManager>();
        toastManager->init(kit->host);
        platform = std::make_unique<ScriptedPlatform>();
        clock = 0;
    }
    void cleanup() {
        kit.reset();
        toastManager.reset();
        platform.reset();
    }

    void speedText_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 MiB in 1000 ms") << qint64(1000) << qint64(1048576) << "1 MB/s";
        QTest::newRow("512 KiB in 1000 ms") << qint64(1000) << qint64(524288) << "512 KB/s";
        QTest::newRow("nothing") << qint64(1000) << qint64(0) << "0 B/s";
    }
    void speedText() {
        QFETCH(qint64, ms);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QPointer dialog = openDialog();
        QTRY_VERIFY(platform->progress);
        platform->progress(0, 10485760);
        dialog->tick();
        QCOMPARE(dialog->statusText(), QStringLiteral("下载中: 0 B / 10 MB • 0 B/s"));
        clock += ms;
        platform->progress(bytes, 10485760);
        dialog->tick();
        QVERIFY(dialog->statusText().endsWith(QStringLiteral(" • ") + text));
        QCOMPARE(dialog->statusLabel()->text(), dialog->statusText());
    }

    // The window goes while a download runs: the transfer is cancelled and the dialog does not try to close
    // itself on a host that is being destroyed.
    void closingTheWindowDuringADownloadCancelsIt() {
        QPointer dialog = openDialog();
        QTRY_VERIFY(platform->progress);
        QTRY_VERIFY(dialog->isVisible());
        QSignalSpy cancelled(platform->token, &CancelToken::cancelled);
        kit.reset();
        QVERIFY(!dialog);
        QCOMPARE(cancelled.size(), 1);
    }

    void progressShowsAfterTheFirstTickWithAKnownTotal() {
        QPointer dialog = openDialog(20);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->statusText(), QStringLiteral("正在准备下载..."));
        QCOMPARE(platform->fileName, QStringLiteral("world.zip"));
        platform->progress(100, -1); // no length: ignored
        dialog->tick();              // where a known length would show
        QCOMPARE(dialog->statusText(), QStringLiteral("正在准备下载..."));
        platform->progress(1572864, 10485760);
        QTRY_COMPARE(dialog->statusText().left(22), QStringLiteral("下载中: 1.5 MB / 10 MB • "));
        QCOMPARE(dialog->progressBar()->value(), 150);
    }

    void completionToastsAndCloses() {
        QPointer dialog = openDialog();
        QTRY_VERIFY(platform->complete);
        platform->finish();
        QCOMPARE(dialog->statusText(), QStringLiteral("下载完成"));
        QCOMPARE(dialog->progressBar()->value(), 1000);
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QVERIFY(!(*toastManager).toasts().isEmpty());
    }

    void failureShowsTheCauseThenCloses() {
        QPointer dialog = openDialog();
        QTRY_VERIFY(platform->error);
        platform->failWith(QStringLiteral("磁盘已满"));
        QCOMPARE(dialog->statusText(), QStringLiteral("下载失败: 磁盘已满"));
        QVERIFY(!dialog->isClosing());
        QTRY_VERIFY(!dialog || dialog->isClosing());
    }

    void closingWhileDownloadingAsks_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel button") << false;
        QTest::newRow("escape key") << true;
    }
    void closingWhileDownloadingAsks() {
        QFETCH(bool, escape);
        QPointer dialog = openDialog();
        QTRY_VERIFY(platform->token);
        QTRY_VERIFY(dialog->isVisible());
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton, {}, dialog->cancelButton()->rect().center());
        ConfirmDialog *question = nullptr;
        QTRY_VERIFY((question = kit->window->findChild<ConfirmDialog *>(QStringLiteral("cancelDownloadQuestion"))));
        QCOMPARE(question->contentLabel()->text(), QStringLiteral("当前有下载任务，确认取消下载？"));
        QVERIFY(!dialog->isClosing());

        // Declining keeps the download.
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton, {}, question->cancelButton()->rect().center());
        QVERIFY(!platform->token->isCancelled());
        QVERIFY(!dialog->isClosing());

        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY((question = kit->window->findChild<ConfirmDialog *>(QStringLiteral("cancelDownloadQuestion"))) &&
                    !question->isClosing());
        QTest::mouseClick(question->confirmButton(), Qt::LeftButton, {}, question->confirmButton()->rect().center());
        QTRY_VERIFY(platform->token->isCancelled());
        QTRY_VERIFY(!dialog || dialog->isClosing());
        if (dialog)
            QCOMPARE(dialog->statusText(), QStringLiteral("下载已取消"));
    }

    // Nothing reports after a cancelled save dialog: the dialog goes by itself, without a question, instead of
    // waiting at "正在准备下载..."; a transfer that fails without reporting tells why.
    void aTransferThatEndsWithoutAWordClosesTheDialog_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("status");
        QTest::newRow("save dialog cancelled") << QString() << "正在准备下载...";
        QTest::newRow("failed without reporting") << "磁盘已满"
                                                  << "下载失败: 磁盘已满";
    }
    void aTransferThatEndsWithoutAWordClosesTheDialog() {
        QFETCH(QString, failure);
        QFETCH(QString, status);
        platform->pickerCancelled = true;
        platform->silentFailure = failure;
        QPointer dialog = openDialog();
        QTRY_VERIFY(!dialog || dialog->isClosing());
        if (dialog)
            QCOMPARE(dialog->statusText(), status);
        QVERIFY(!kit->window->findChild<ConfirmDialog *>(QStringLiteral("cancelDownloadQuestion")));
        QTRY_VERIFY(!dialog);
    }

    void laterCloseRequestsDoNothing() {
        QPointer dialog = openDialog();
        QTRY_VERIFY(platform->error);
        platform->failWith(QStringLiteral("x")); // closes itself 30 ms later
        int finished = 0;
        QObject alive; // the connection ends before what it captures
        connect(dialog, &OverlayDialog::finished, &alive, [&] { ++finished; });
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton, {}, dialog->closeButton()->rect().center());
        QTRY_VERIFY(!dialog);
        QCOMPARE(finished, 1);
    }

    void aClickOutsideDoesNotClose() {
        QPointer dialog = openDialog();
        QTRY_VERIFY(dialog->isVisible());
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        QVERIFY(!dialog->isClosing());
    }
};

KIVO_TEST(TestFileDownloadDialog)
#include "test_file_download_dialog.moc"
