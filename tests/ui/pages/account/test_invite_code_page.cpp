#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"

#include "controls/app_button.h"
#include "pages/account/invite_code_page_content.h"
#include "views/common_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestInviteCodePage : public QObject {
    Q_OBJECT

    SignedInFixture services;
    std::unique_ptr<KitWindow> kit;
    RecordingToasts toasts;

    InviteCodePageContent *makePage() {
        auto *page =
            new InviteCodePageContent(services.core().api, services.services().images, services.services().toaster,
                                      QStringLiteral("https://site.example"), kit->window.get());
        page->resize(1000, 700);
        page->show();
        return page;
    }

    static QJsonObject rebate(const QJsonValue &ratio, const QJsonValue &amount, const QString &useType) {
        QJsonObject record{{"userId", "20001"},   {"nickname", QStringLiteral("夜猫子")},
                           {"headPortrait", ""},  {"nicknameCode", "2001"},
                           {"useType", useType},  {"createTime", "2024-03-05T08:00:00"},
                           {"inviteRatio", ratio}};
        if (!amount.isUndefined())
            record.insert("rebateAmount", amount);
        return record;
    }

    static QString cellText(CommonTable *table, int row, int column) {
        const auto labels = table->rowWidget(row)->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        return labels.value(column) ? labels.value(column)->text() : QString();
    }

private slots:
    void initTestCase() { services.setUp(); }
    void cleanupTestCase() { services.tearDown(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        services.signIn();
        services.server.setReply("GET", "/user/getInviteCode",
                                 FakeReply::ok(QJsonObject{{"inviteCode", "KIVO01"}, {"rebate", "15.70"}}));
        services.server.setReply("GET", "/userRebate/rebatePage",
                                 FakeReply::ok(QJsonObject{{"list", QJsonArray()}, {"isNested", false}}));
        services.server.setReply("GET", "/user/getSonUsers",
                                 FakeReply::ok(QJsonObject{{"list", QJsonArray()}, {"isNested", false}}));
        services.server.clearRequests();
        toasts.toasts.clear();
    }
    void cleanup() {
        kit.reset();
        services.reset();
    }

    void copyingWaitsForTheCode() {
        services.server.setReply("GET", "/user/getInviteCode",
                                 FakeReply::ok(QJsonObject{{"inviteCode", "KIVO01"}}).withDelay(200));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        InviteCodePageContent *page = makePage();
        QCOMPARE(page->codeLabel()->text(), QStringLiteral("--"));
        QVERIFY(!page->copyButton()->isActive());
        QTest::mouseClick(page->copyButton(), Qt::LeftButton, {}, page->copyButton()->rect().center());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        QTRY_VERIFY(page->copyButton()->isActive());
        QCOMPARE(page->codeLabel()->text(), QStringLiteral("KIVO01"));
        QCOMPARE(page->rebateLabel()->text(), QStringLiteral("0.00"));
        QTest::mouseClick(page->copyButton(), Qt::LeftButton, {}, page->copyButton()->rect().center());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://site.example/login?code=KIVO01"));
        QCOMPARE(toasts.texts(ToastType::success), QStringList{QStringLiteral("邀请链接已复制到剪贴板")});
    }

    void aFailedCodeKeepsCopyingOff() {
        services.server.setReply("GET", "/user/getInviteCode", FakeReply::fail(500, QStringLiteral("服务器错误")));
        InviteCodePageContent *page = makePage();
        QTRY_COMPARE(toasts.texts(ToastType::error).size(), 1);
        QCOMPARE(page->codeLabel()->text(), QStringLiteral("--"));
        QVERIFY(!page->copyButton()->isActive());
    }

    void rebateRows_data() {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("kind");
        QTest::newRow("numbers") << rebate(0.05, 7.5, "server") << "¥7.50"
                                 << "5%" << QStringLiteral("购买服务器");
        QTest::newRow("ratio as text") << rebate("0.1", 3.2, "server_renew") << "¥3.20"
                                       << "10%" << QStringLiteral("服务器续费");
        QTest::newRow("no amount, unknown kind") << rebate(0.2, QJsonValue::Undefined, "gift") << "¥0.00"
                                                 << "20%"
                                                 << "gift";
        // Figures no person could read, or whose digits would be made up, show "--".
        QTest::newRow("a ratio beyond the count") << rebate(1e300, 1.0, "server") << "¥1.00"
                                                  << "--" << QStringLiteral("购买服务器");
        QTest::newRow("a ratio of 2^31 percent") << rebate(21474836.48, 1.0, "server") << "¥1.00"
                                                 << "--" << QStringLiteral("购买服务器");
        QTest::newRow("a negative ratio beyond the count") << rebate("-1e12", 1.0, "server") << "¥1.00"
                                                           << "--" << QStringLiteral("购买服务器");
        QTest::newRow("an infinite ratio") << rebate("inf", 1.0, "server") << "¥1.00"
                                           << "--" << QStringLiteral("购买服务器");
        QTest::newRow("a ratio that is no number") << rebate("nan", 1.0, "server") << "¥1.00"
                                                   << "--" << QStringLiteral("购买服务器");
        QTest::newRow("an amount beyond every cent") << rebate(0.05, 1e300, "server") << "--"
                                                     << "5%" << QStringLiteral("购买服务器");
        QTest::newRow("an infinite amount") << rebate(0.05, "-inf", "server") << "--"
                                            << "5%" << QStringLiteral("购买服务器");
        QTest::newRow("a large amount") << rebate(1.5, 12345678901.5, "server") << "¥12345678901.50"
                                        << "150%" << QStringLiteral("购买服务器");
    }
    void rebateRows() {
        QFETCH(QJsonObject, record);
        QFETCH(QString, amount);
        QFETCH(QString, ratio);
        QFETCH(QString, kind);
        services.server.setReply("GET", "/userRebate/rebatePage",
                                 FakeReply::ok(QJsonObject{{"list", QJsonArray{record}}, {"isNested", false}}));
        InviteCodePageContent *page = makePage();
        CommonTable *table = page->rebateTable();
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(table->emptyText(), QStringLiteral("暂无数据"));
        const auto labels = table->rowWidget(0)->findChildren<QLabel *>();
        QStringList texts;
        for (QLabel *label : labels)
            texts.append(label->text());
        QVERIFY2(texts.contains(amount), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(ratio));
        QVERIFY(texts.contains(kind));
        QVERIFY(texts.contains(QStringLiteral("2024-03-05 08:00:00")));
    }

    // A time that does not parse shows as it came; the page's other rows and the next page still load.
    void aTimeThatDoesNotParseKeepsTheTableLoading_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("tab");
        QTest::newRow("rebate records") << "/userRebate/rebatePage" << 0;
        QTest::newRow("invited users") << "/user/getSonUsers" << 1;
    }
    void aTimeThatDoesNotParseKeepsTheTableLoading() {
        QFETCH(QString, path);
        QFETCH(int, tab);
        const bool rebates = tab == 0;
        auto record = [rebates](int i, const QString &time) {
            QJsonObject r = rebates ? rebate(0.05, i, "balance")
                                    : QJsonObject{{"id", QString::number(30000 + i)},
                                                  {"nickname", QStringLiteral("新人")},
                                                  {"nicknameCode", "3001"},
                                                  {"headPortrait", ""},
                                                  {"totalRebate", i}};
            r.insert("createTime", time);
            return r;
        };
        QJsonArray first;
        for (int i = 0; i < 10; ++i)
            first.append(record(i, i == 3 ? QStringLiteral("昨天下午") : QStringLiteral("2024-03-05T08:00:00")));
        const QJsonArray second{record(10, QStringLiteral("2024-03-06T09:30:00"))};
        services.server.setHandler("GET", path, [first, second](const RecordedRequest &request) {
            const bool isFirst = request.query.queryItemValue("currentPage") == QLatin1String("1");
            return FakeReply::ok(QJsonObject{{"list", isFirst ? first : second}, {"isNested", isFirst}});
        });
        InviteCodePageContent *page = makePage();
        page->selectTab(tab);
        CommonTable *table = rebates ? page->rebateTable() : page->sonUserTable();
        QTRY_COMPARE(table->rowCount(), 10);
        QVERIFY(!table->isLoadingMore());
        const int timeColumn = rebates ? 3 : 1; // among the row's own labels, after the user cell
        QCOMPARE(cellText(table, 3, timeColumn), QStringLiteral("昨天下午"));
        QCOMPARE(cellText(table, 4, timeColumn), QStringLiteral("2024-03-05 08:00:00"));

        // Scrolling to the end asks for the next page.
        QScrollBar *bar = table->body()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(table->rowCount(), 11);
        QCOMPARE(cellText(table, 10, timeColumn), QStringLiteral("2024-03-06 09:30:00"));
        QVERIFY(toasts.toasts.isEmpty());
    }

    void pagesLoadUntilTheLastOne() {
        QJsonArray ten;
        for (int i = 0; i < 10; ++i)
            ten.append(rebate(0.05, i, "balance"));
        services.server.setHandler("GET", "/userRebate/rebatePage", [ten](const RecordedRequest &request) {
            const bool first = request.query.queryItemValue("currentPage") == QLatin1String("1");
            return FakeReply::ok(QJsonObject{{"list", first ? ten : QJsonArray{ten.first()}}, {"isNested", first}});
        });
        InviteCodePageContent *page = makePage();
        QTRY_COMPARE(page->rebateTable()->rowCount(), 10);
        emit page->rebateTable()->reachBottom();
        QTRY_COMPARE(page->rebateTable()->rowCount(), 11);
        const auto last = services.server.lastRequest("/userRebate/rebatePage");
        QCOMPARE(last->query.queryItemValue("currentPage"), QStringLiteral("2"));
        QCOMPARE(last->query.queryItemValue("pageSize"), QStringLiteral("10"));
        const int asked = services.server.requestCount("/userRebate/rebatePage");
        emit page->rebateTable()->reachBottom();
        QCOMPARE(services.server.requestCount("/userRebate/rebatePage"), asked);
    }
};

KIVO_TEST(TestInviteCodePage)
#include "test_invite_code_page.moc"
