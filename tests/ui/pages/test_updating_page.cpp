#include "fake_api_server.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/whole_client/server_text_check.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "kit/kit_fixture.h"
#include "pages/updating_app/updating_app.h"
#include "pages/updating_app/updating_page.h"
#include "platform/installer_runner.h"
#include "services/api_service.h"
#include "services/update_check_service.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

using namespace kivo;
using namespace kivo::test;

namespace {

class FakeInstaller : public platform::InstallerRunner {
public:
    bool verifies = true;
    bool starts = true;
    QStringList started;
    bool canVerify() const override { return verifies; }
    bool verify(const QString &, QString *) override { return starts; }
    bool runSilently(const QString &path, QString *error) override {
        started.append(path);
        if (!starts && error)
            *error = QStringLiteral("安装包签名无效");
        return starts;
    }
};

QStringList labelTexts(const QWidget *root) {
    QStringList texts;
    for (const auto *label : root->findChildren<QLabel *>())
        if (label->isVisible())
            texts.append(label->text());
    return texts;
}

VersionCheckResult update(const std::optional<QString> &version) {
    return {true, version, QStringLiteral("<p>新版本说明</p>")};
}

} // namespace

class TestUpdatingPage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<UpdateCheckService> service;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<QTemporaryDir> temp;
    FakeInstaller installer;
    qint64 clock = 0;
    int closes = 0;
    int restarts = 0;

    UpdatingPage *makePage(UpdateStatus status, std::optional<VersionCheckResult> result) {
        auto *page = new UpdatingPage(status, std::move(result), kit->window.get());
        auto &env = page->environment();
        env.service = service.get();
        env.installer = &installer;
        env.tempFolder = temp->path();
        env.clock = [this] { return clock; };
        env.closeWindow = [this] { ++closes; };
        env.restartClient = [this] {
            ++restarts;
            return true;
        };
        page->resize(kit->window->size());
        page->show();
        kit->host->raise();
        return page;
    }

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        service = std::make_unique<UpdateCheckService>(*api, QStringLiteral("1.0.0"));
        kit = std::make_unique<KitWindow>();
        temp = std::make_unique<QTemporaryDir>();
        installer = FakeInstaller{};
        clock = 0;
        closes = 0;
        restarts = 0;
    }
    void cleanup() {
        kit.reset();
        service.reset();
        api.reset();
        server.reset();
        temp.reset();
    }

    void theCheckingFormShowsItsTexts() {
        auto *page = makePage(UpdateStatus::checking, std::nullopt);
        const QStringList texts = labelTexts(page);
        QVERIFY(texts.contains(QStringLiteral("柯沃开黑")));
        QVERIFY(texts.contains(QStringLiteral("正在检查更新...")));
        QVERIFY(texts.contains(QStringLiteral("当前版本：v") + UpdatingPage::getCurrentVersion()));
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("animatedFloatingLogo"))->isVisible());
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("updateProgressBar")));
    }

    void withoutTargetVersionNothingIsDownloaded() {
        auto *page = makePage(UpdateStatus::updating, update(std::nullopt));
        QCoreApplication::processEvents();
        QVERIFY(!page->findChild<QLabel *>(QStringLiteral("targetVersionLabel")));
        QVERIFY(labelTexts(page).contains(QStringLiteral("正在下载，请稍候...")));
        QCOMPARE(page->progressText(), QStringLiteral("--"));
        QCOMPARE(server->requestCount("/sysVersion/appDownload"), 0);
        QVERIFY(!page->retryDialog());
    }

    void progressAndSpeed_data() {
        QTest::addColumn<QList<QList<qint64>>>("reports"); // time, received, total
        QTest::addColumn<QString>("text");
        QTest::newRow("before any report") << QList<QList<qint64>>{} << "0%";
        QTest::newRow("known total") << QList<QList<qint64>>{{1000, 1048576, 10485760}} << "10% (1 MB/s)";
        QTest::newRow("unknown total keeps 0 % with a speed")
            << QList<QList<qint64>>{{500, 512 * 1024, -1}, {1000, 1024 * 1024, 0}} << "0% (1 MB/s)";
        QTest::newRow("a report under 1 ms changes no speed")
            << QList<QList<qint64>>{{1000, 1048576, 10485760}, {1000, 5242880, 10485760}} << "50% (1 MB/s)";
        QTest::newRow("rounded percent") << QList<QList<qint64>>{{2000, 2047, 4096}} << "50% (1023 B/s)";
        QTest::newRow("speed of whole bytes") << QList<QList<qint64>>{{3, 10, 1000}} << "1% (3.25 KB/s)";
    }
    void progressAndSpeed() {
        QFETCH(QList<QList<qint64>>, reports);
        QFETCH(QString, text);
        server->setReply("GET", "/sysVersion/appDownload", FakeReply::silence());
        auto *page = makePage(UpdateStatus::updating, update(QStringLiteral("2.0.1")));
        QTRY_COMPARE(server->requestCount("/sysVersion/appDownload"), 1);
        for (const auto &report : reports) {
            clock = report[0];
            page->reportProgress(report[1], report[2]);
        }
        QCOMPARE(page->progressText(), text);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("progressLabel"))->text(), text);
    }

    void aCompleteDownloadStartsTheCheckedInstallerAndCloses() {
        const QByteArray payload(200 * 1024, 'i');
        server->setReply("GET", "/sysVersion/appDownload", FakeReply::raw(payload, 200, "application/octet-stream"));
        auto *page = makePage(UpdateStatus::updating, update(QStringLiteral("2.0.1")));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("targetVersionLabel"))->text(),
                 QStringLiteral("v2.0.1 更新内容:"));
        QTRY_COMPARE(closes, 1);
        const QString path = temp->path() + QStringLiteral("/KivoTemp/kivo_update_2.0.1.exe");
        QCOMPARE(installer.started, QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), payload);
        QCOMPARE(page->subStatus(), UpdateSubStatus::installing);
        QCOMPARE(page->progressText(), QStringLiteral("100%"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("subStatusLabel"))->text(),
                 QStringLiteral("正在安装，请稍候..."));
        QCOMPARE(server->lastRequest("/sysVersion/appDownload")->query.queryItemValue("appVersion"),
                 QStringLiteral("2.0.1"));
    }

    // A target version the server sends as markup shows as the text it is, and is never downloaded.
    void aTargetVersionOfMarkupShowsAsText() {
        const QString probe = QStringLiteral("<b>x</b><img src=x>");
        auto *page = makePage(UpdateStatus::updating, update(probe));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("targetVersionLabel"))->text(),
                 QStringLiteral("v") + probe + QStringLiteral(" 更新内容:"));
        QVERIFY(expectNoRichServerText(page, {probe}, QStringLiteral("update screen")));
        QCoreApplication::processEvents();
        QCOMPARE(server->requestCount("/sysVersion/appDownload"), 0);
    }

    void withoutASignatureCheckTheInstallerNeverRuns() {
        installer.verifies = false;
        server->setReply("GET", "/sysVersion/appDownload", FakeReply::raw("x", 200, "application/octet-stream"));
        auto *page = makePage(UpdateStatus::updating, update(QStringLiteral("2.0.1")));
        QTRY_COMPARE(page->subStatus(), UpdateSubStatus::installing);
        QTRY_COMPARE(page->findChild<QLabel *>(QStringLiteral("subStatusLabel"))->text(),
                     QStringLiteral("当前系统不支持安装更新"));
        QCoreApplication::processEvents();
        QVERIFY(installer.started.isEmpty());
        QCOMPARE(closes, 0);
        QVERIFY(!page->retryDialog());
    }

    void failuresOfferARestart_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("serverAnswers");
        QTest::addColumn<bool>("installerStarts");
        QTest::addColumn<QString>("error");
        QTest::newRow("download fails") << "2.0.1" << false << true << "网络请求失败，状态码: 500";
        QTest::newRow("installer refused") << "2.0.1" << true << false << "安装包签名无效";
        QTest::newRow("unsafe version") << "../../x" << true << true << "无效的版本号: ../../x";
    }
    void failuresOfferARestart() {
        QFETCH(QString, version);
        QFETCH(bool, serverAnswers);
        QFETCH(bool, installerStarts);
        QFETCH(QString, error);
        installer.starts = installerStarts;
        server->setReply("GET", "/sysVersion/appDownload",
                         serverAnswers ? FakeReply::raw("x", 200, "application/octet-stream")
                                       : FakeReply::raw("", 500));
        auto *page = makePage(UpdateStatus::updating, update(version));
        QTRY_VERIFY(page->retryDialog());
        QPointer<ConfirmDialog> dialog = page->retryDialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->contentLabel()->text(),
                 QStringLiteral("下载或安装更新包时出现异常，是否重试？错误信息: ") + error);
        QVERIFY(!dialog->cancelButton());
        QCOMPARE(page->progressText(), QStringLiteral("--"));
        if (version.contains(QLatin1Char('/')))
            QCOMPARE(server->requestCount("/sysVersion/appDownload"), 0);
        QCOMPARE(closes, 0);

        click(dialog->confirmButton());
        QTRY_COMPARE(closes, 1);
        QCOMPARE(restarts, 1);
    }

    void theCloseButtonAsksFirst() {
        auto *page = makePage(UpdateStatus::checking, std::nullopt);
        auto *button = page->findChild<QWidget *>(QStringLiteral("updateCloseButton"));
        QVERIFY(button->isVisible());
        click(button);
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = page->window()->findChild<ConfirmDialog *>(QStringLiteral("confirmCloseDialog"))));
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->contentLabel()->text(), QStringLiteral("确认要退出更新吗？"));
        QVERIFY(labelTexts(dialog).contains(QStringLiteral("确认关闭")));

        click(dialog->cancelButton());
        QCoreApplication::processEvents();
        QCOMPARE(closes, 0);

        click(button);
        QTRY_VERIFY((dialog = page->window()->findChild<ConfirmDialog *>(QStringLiteral("confirmCloseDialog"))) &&
                    !dialog->isClosing());
        click(dialog->confirmButton());
        QTRY_COMPARE(closes, 1);
    }

    // For review by eye: build/.../screenshots/updating_*.png.
    void screenshots() {
        server->setReply("GET", "/sysVersion/appDownload", FakeReply::silence());
        QDir().mkpath(QDir::current().filePath("screenshots"));
        auto *checking = makePage(UpdateStatus::checking, std::nullopt);
        QVERIFY(checking->grab().save(QDir::current().filePath("screenshots/updating_checking.png")));
        delete checking;
        auto *page = makePage(UpdateStatus::updating, update(QStringLiteral("2.0.1")));
        QTRY_COMPARE(server->requestCount("/sysVersion/appDownload"), 1);
        clock = 1000;
        page->reportProgress(4194304, 10485760);
        auto *bar = page->findChild<QWidget *>(QStringLiteral("updateProgressBar"));
        auto *growth = bar->findChild<QVariantAnimation *>();
        QTRY_COMPARE(growth->state(), QAbstractAnimation::Stopped);
        QVERIFY(page->grab().save(QDir::current().filePath("screenshots/updating_download.png")));
    }

    void theStartUpCheckAnswersTheScreen_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<QString>("error");
        QTest::newRow("update") << FakeReply::ok(QJsonObject{{"isUpdate", true}}) << true << QString();
        QTest::newRow("no update") << FakeReply::ok(QJsonObject{{"isUpdate", false}}) << false << QString();
        QTest::newRow("HTTP 503") << FakeReply::raw("busy", 503) << false << "网络请求失败，状态码: 503";
    }
    void theStartUpCheckAnswersTheScreen() {
        QFETCH(FakeReply, reply);
        QFETCH(bool, screen);
        QFETCH(QString, error);
        server->setReply("GET", "/sysVersion/checkUpdate", reply);
        if (!error.isEmpty()) {
            QCOMPARE(awaitFailure(UpdatingApp::checkForUpdate(service.get())).value_or(QString()), error);
            return;
        }
        std::unique_ptr<QWidget> app(await(UpdatingApp::checkForUpdate(service.get())));
        QCOMPARE(bool(app), screen);
        if (app)
            QCOMPARE(qobject_cast<UpdatingApp *>(app.get())->page()->status(), UpdateStatus::updating);
    }
};

KIVO_TEST(TestUpdatingPage)
#include "test_updating_page.moc"
