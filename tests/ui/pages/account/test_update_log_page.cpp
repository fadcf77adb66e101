#include "kit/open_dialog.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"

#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/account/update_log_page_content.h"
#include "services/app_exit_service.h"
#include "views/safe_html_view.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestUpdateLogPage : public QObject {
    Q_OBJECT

    SignedInFixture services;
    std::unique_ptr<KitWindow> kit;
    RecordingToasts toasts;

    UpdateLogPageContent *makePage() {
        auto *page = new UpdateLogPageContent(services.core().api, QStringLiteral("1.0.3"), services.services().exit,
                                              services.services().toaster, kit->window.get());
        page->resize(900, 600);
        page->show();
        return page;
    }

    ConfirmDialog *confirmDialog() { return anyOpenDialog<ConfirmDialog>(kit->host); }

private slots:
    void initTestCase() { services.setUp(); }
    void cleanupTestCase() { services.tearDown(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        services.signIn();
        services.server.setReply("GET", "/sysVersion/getVersionRecord", FakeReply::ok(QJsonArray()));
        services.server.clearRequests();
        toasts.toasts.clear();
    }
    void cleanup() {
        kit.reset();
        services.reset();
    }

    void history_data() {
        QTest::addColumn<QJsonArray>("records");
        QTest::addColumn<bool>("empty");
        QTest::newRow("none") << QJsonArray() << true;
        QTest::newRow("two") << QJsonArray{QJsonObject{{"id", "2"},
                                                       {"appVersion", "1.2.0"},
                                                       {"content", "<p>新功能</p><script>x()</script>"},
                                                       {"createTime", "2024-03-05T10:00:00"}},
                                           QJsonObject{{"id", "1"},
                                                       {"appVersion", "<b>1.1.0</b>"},
                                                       {"content", "<p>修复</p>"},
                                                       {"createTime", "2024-01-02T10:00:00"}}}
                             << false;
    }
    void history() {
        QFETCH(QJsonArray, records);
        QFETCH(bool, empty);
        services.server.setReply("GET", "/sysVersion/getVersionRecord", FakeReply::ok(records).withDelay(100));
        UpdateLogPageContent *page = makePage();
        QCOMPARE(page->versionLabel()->text(), QStringLiteral("当前版本: V1.0.3"));
        QVERIFY(page->spinner()->isVisible());
        QVERIFY(!page->emptyLabel()->isVisible());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->emptyLabel()->isVisible(), empty);
        QCOMPARE(page->historyView()->isVisible(), !empty);
        if (empty)
            return;
        const QString html = page->historyView()->htmlContent();
        QVERIFY(html.contains(QStringLiteral("V1.2.0 更新记录 (2024-03-05)")));
        // The version text is the server's: shown as text, not markup.
        QVERIFY(html.contains(QStringLiteral("V&lt;b&gt;1.1.0&lt;/b&gt; 更新记录 (2024-01-02)")));
        QCOMPARE(html.count(QStringLiteral("<hr/>")), 1);
        QVERIFY(!html.endsWith(QStringLiteral("<hr/>")));
    }

    void upToDate() {
        services.server.setReply("GET", "/sysVersion/checkUpdate", FakeReply::ok(QJsonObject{{"isUpdate", false}}));
        UpdateLogPageContent *page = makePage();
        QTest::mouseClick(page->checkButton(), Qt::LeftButton, {}, page->checkButton()->rect().center());
        QTRY_COMPARE(toasts.texts(ToastType::success), QStringList{QStringLiteral("当前已是最新版本")});
        QVERIFY(page->checkButton()->isActive());
        QCOMPARE(services.server.lastRequest("/sysVersion/checkUpdate")->query.queryItemValue("appVersion"),
                 QStringLiteral("1.0.3"));
    }

    void aFailedCheckSaysNothing() {
        services.server.setReply("GET", "/sysVersion/checkUpdate", FakeReply::fail(500, QStringLiteral("错误")));
        UpdateLogPageContent *page = makePage();
        QTest::mouseClick(page->checkButton(), Qt::LeftButton, {}, page->checkButton()->rect().center());
        QTRY_COMPARE(services.server.requestCount("/sysVersion/checkUpdate"), 1);
        QTRY_VERIFY(page->checkButton()->isActive());
        QVERIFY(!confirmDialog());
        QVERIFY(toasts.toasts.isEmpty());
    }

    void confirmingANewVersionExitsTheNormalWay() {
        services.server.setReply("GET", "/sysVersion/checkUpdate", FakeReply::ok(QJsonObject{{"isUpdate", true}}));
        int closes = 0;
        services.services().exit.setCloseWindow([&closes] { ++closes; });
        UpdateLogPageContent *page = makePage();
        QTest::mouseClick(page->checkButton(), Qt::LeftButton, {}, page->checkButton()->rect().center());
        QTRY_VERIFY(confirmDialog());
        QCOMPARE(confirmDialog()->contentLabel()->text(), QStringLiteral("检测到新版本，是否立即重启更新？"));
        QCOMPARE(confirmDialog()->contentLabel()->textFormat(), Qt::PlainText);
        confirmDialog()->confirm();
        QTRY_COMPARE(closes, 1);
    }
};

KIVO_TEST(TestUpdateLogPage)
#include "test_update_log_page.moc"
