#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_registry.h"

#include "api/sys/sys_agreement_api.h"
#include "dialogs/html_content_dialog.h"
#include "kit/kit_fixture.h"
#include "services/api_service.h"
#include "views/safe_html_view.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestHtmlContentDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SysAgreementApi> agreements;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<KitWindow> kit;

    HtmlContentDialog *open(std::optional<QString> key, std::optional<QString> title, std::optional<QString> html) {
        auto *dialog = new HtmlContentDialog(kit->window.get(), key, title, html, agreements.get());
        dialog->open();
        return dialog;
    }
    static QString shownName(HtmlContentDialog *d) { return d->body()->currentWidget()->objectName(); }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        agreements = std::make_unique<SysAgreementApi>(*api);
        toasts = std::make_unique<RecordingToasts>();
        kit = std::make_unique<KitWindow>();
    }
    void cleanup() {
        kit.reset();
        toasts.reset();
        agreements.reset();
        api.reset();
        server.reset();
    }

    void anAgreementLoadsBehindThePlaceholder() {
        server->setReply(
            "GET", "/sysAgreement/getAgreement/cloudserver_agreement",
            FakeReply::ok(QJsonObject{{"title", "云服务器服务协议"}, {"content", "<p>条款正文</p>"}}).withDelay(100));
        QPointer dialog = open(QStringLiteral("cloudserver_agreement"), std::nullopt, std::nullopt);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->isLoading());
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("加载中..."));
        QCOMPARE(shownName(dialog), QStringLiteral("htmlSkeleton"));
        QCOMPARE(dialog->panel()->size(), QSize(800, 650));

        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("云服务器服务协议"));
        QCOMPARE(shownName(dialog), QStringLiteral("htmlContent"));
        QVERIFY(dialog->htmlView()->toPlainText().contains(QStringLiteral("条款正文")));
    }

    void anEmptyAgreementShowsNoContent() {
        server->setReply("GET", "/sysAgreement/getAgreement/k",
                         FakeReply::ok(QJsonObject{{"title", ""}, {"content", ""}}));
        QPointer dialog = open(QStringLiteral("k"), std::nullopt, std::nullopt);
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(dialog->titleLabel()->text(), QString());
        QCOMPARE(static_cast<QLabel *>(dialog->body()->currentWidget())->text(), QStringLiteral("暂无内容"));
    }

    void givenContentShowsAtOnceWithoutRequest() {
        QPointer dialog = open(std::nullopt, QStringLiteral("优惠券使用规则"), QStringLiteral("<p>满100减10</p>"));
        QVERIFY(!dialog->isLoading());
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("优惠券使用规则"));
        QCOMPARE(shownName(dialog), QStringLiteral("htmlContent"));
        QVERIFY(dialog->htmlView()->toPlainText().contains(QStringLiteral("满100减10")));
        QCoreApplication::processEvents();
        QVERIFY(server->requests().isEmpty());
    }

    void aReplyWithoutBodyFailsAndRetries() {
        server->setReply("GET", "/sysAgreement/getAgreement/k", FakeReply::ok());
        QPointer dialog = open(QStringLiteral("k"), std::nullopt, std::nullopt);
        QTRY_VERIFY(dialog->errorText());
        QVERIFY(dialog->errorText()->startsWith(QStringLiteral("加载协议内容失败: ")));
        auto *error = dialog->findChild<QLabel *>(QStringLiteral("htmlError"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), *dialog->errorText());

        server->setReply("GET", "/sysAgreement/getAgreement/k",
                         FakeReply::ok(QJsonObject{{"title", "T"}, {"content", "<p>c</p>"}}));
        auto *retry = dialog->findChild<QWidget *>(QStringLiteral("htmlRetry"));
        QVERIFY(retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QTRY_COMPARE(shownName(dialog), QStringLiteral("htmlContent"));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("T"));
        QCOMPARE(server->requestCount("/sysAgreement/getAgreement/k"), 2);
    }

    void theCrossAndAClickOutsideClose_data() {
        QTest::addColumn<bool>("outside");
        QTest::newRow("cross") << false;
        QTest::newRow("outside") << true;
    }
    void theCrossAndAClickOutsideClose() {
        QFETCH(bool, outside);
        QPointer dialog = open(std::nullopt, QStringLiteral("t"), QStringLiteral("<p>x</p>"));
        QTRY_VERIFY(dialog->isVisible());
        if (outside)
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton, {}, dialog->closeButton()->rect().center());
        QTRY_VERIFY(!dialog || dialog->isClosing());
    }
};

KIVO_TEST(TestHtmlContentDialog)
#include "test_html_content_dialog.moc"
