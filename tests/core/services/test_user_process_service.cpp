#include "fake_api_server.h"
#include "fake_signed_in_user.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "platform/process_lister.h"
#include "services/api_service.h"
#include "services/local/process_service.h"
#include "services/user/user_process_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

const QDateTime kStart(QDate(2026, 5, 1), QTime(20, 0, 0));

ProcessInfo process(qint64 pid, const QString &name, const QStringList &titles = {}) {
    return ProcessInfo{pid, name, titles, kStart};
}

class ScriptedLister : public platform::ProcessLister {
public:
    QList<platform::PlatformProcess> list() override { return processes; }
    QList<platform::PlatformProcess> processes;
};

const QList<ServerProcessInfo> kKnown{{"p-mc", "javaw.exe"},
                                      {"p-163", "cloudmusic.exe"},
                                      {"p-qq", "QQMusic.exe"},
                                      {"p-kg", "KuGou.exe"},
                                      {"p-lol", "League.exe"}};

} // namespace

using Report = QList<QPair<QString, QVariant>>; // (processId + ":" + pid, remark or null)
Q_DECLARE_METATYPE(QList<kivo::ProcessInfo>)

class TestUserProcessService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<RecordingToasts> toasts;
    FakeSession session;
    FakeSignedInUser user;
    ScriptedLister lister;
    std::unique_ptr<ProcessService> processes;
    std::unique_ptr<UserProcessService> monitor;

    static QStringList lines(const QList<ProcessSubmitData> &report) {
        QStringList out;
        for (const auto &entry : report)
            out.append(QStringLiteral("%1:%2:%3")
                           .arg(entry.processId)
                           .arg(entry.processPid)
                           .arg(entry.remark.value_or(QStringLiteral("-"))));
        return out;
    }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        session.storedToken = QStringLiteral("t");
        api->setSession(&session);
        toasts = std::make_unique<RecordingToasts>();
        user.id = QStringLiteral("10001");
        lister.processes.clear();
        processes = std::make_unique<ProcessService>(&lister);
        monitor = std::make_unique<UserProcessService>(*api, processes.get(), user);
        server->setReply("POST", "/userProcess/subProcess", FakeReply::ok());
    }
    void cleanup() {
        monitor.reset();
        toasts.reset();
        api.reset();
        server.reset();
    }

    void rules_data() {
        QTest::addColumn<QList<ProcessInfo>>("running");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing known") << QList<ProcessInfo>{process(1, "bash"), process(2, "javaw")} << QStringList();
        QTest::newRow("Minecraft window wins over a windowless javaw")
            << QList<ProcessInfo>{process(10, "javaw.exe"), process(11, "javaw.exe", {"Minecraft 1.20.1"})}
            << QStringList{"p-mc:11:-"};
        QTest::newRow("javaw without Minecraft is left out")
            << QList<ProcessInfo>{process(10, "javaw.exe", {"IntelliJ IDEA"})} << QStringList();
        QTest::newRow("first javaw kept on equal titles")
            << QList<ProcessInfo>{process(10, "javaw.exe", {"Minecraft"}), process(11, "javaw.exe", {"Other"})}
            << QStringList{"p-mc:10:-"};
        QTest::newRow("cloudmusic song title")
            << QList<ProcessInfo>{process(20, "cloudmusic.exe", {"桌面歌词 - x", "晴天 - 周杰伦"})}
            << QStringList{"p-163:20:晴天 - 周杰伦"};
        QTest::newRow("cloudmusic lyrics window only")
            << QList<ProcessInfo>{process(20, "cloudmusic.exe", {"桌面歌词"})} << QStringList{"p-163:20:-"};
        QTest::newRow("QQMusic follows the same rule")
            << QList<ProcessInfo>{process(21, "QQMusic.exe", {"QQ音乐", "稻香 - 周杰伦"})}
            << QStringList{"p-qq:21:稻香 - 周杰伦"};
        QTest::newRow("KuGou song before the suffix")
            << QList<ProcessInfo>{process(30, "KuGou.exe", {QStringLiteral("七里香 - 周杰伦 - 酷狗音乐 ")})}
            << QStringList{"p-kg:30:七里香 - 周杰伦"};
        QTest::newRow("KuGou text after the suffix comes first")
            << QList<ProcessInfo>{process(30, "KuGou.exe", {QStringLiteral("A - B - 酷狗音乐 C")})}
            << QStringList{"p-kg:30:CA - B"};
        QTest::newRow("KuGou title without the suffix")
            << QList<ProcessInfo>{process(30, "KuGou.exe", {QStringLiteral("A - B")})} << QStringList{"p-kg:30:A - B"};
        QTest::newRow("other known name, order of first meeting")
            << QList<ProcessInfo>{process(40, "League.exe"), process(20, "cloudmusic.exe"), process(41, "League.exe")}
            << QStringList{"p-lol:40:-", "p-163:20:-"};
        QTest::newRow("names compare with case")
            << QList<ProcessInfo>{process(50, "kugou.exe", {"a - b"})} << QStringList();
    }
    void rules() {
        QFETCH(QList<ProcessInfo>, running);
        QFETCH(QStringList, expected);
        QCOMPARE(lines(UserProcessService::buildReport(kKnown, running)), expected);
    }

    void laterProgramOfOneNameWins() {
        const QList<ServerProcessInfo> known{{"first", "a.exe"}, {"second", "a.exe"}};
        QCOMPARE(lines(UserProcessService::buildReport(known, {process(1, "a.exe")})), QStringList{"second:1:-"});
    }

    void submitLineUsesLocalTimeWithoutZone() {
        const ProcessSubmitData entry{"p", 7, QDateTime(QDate(2026, 5, 1), QTime(8, 9, 10, 11)), std::nullopt};
        QCOMPARE(entry.toJson(),
                 (QJsonObject{{"processId", "p"}, {"processPid", 7}, {"startTime", "2026-05-01T08:09:10.011"}}));
    }

    void unknownStartTimeIsTheListingMoment() {
        lister.processes = {platform::PlatformProcess{5, "a.exe", {}, QDateTime()},
                            platform::PlatformProcess{6, "b.exe", {}, kStart}};
        const QDateTime listedAt(QDate(2026, 6, 1), QTime(12, 0));
        processes->setClock([listedAt] { return listedAt; });
        const auto listed = processes->getProcessList();
        QCOMPARE(listed[0].startTime, listedAt);
        QCOMPARE(listed[1].startTime, kStart);
    }

    void emptyReportIsPostedAndTheCycleRuns() {
        server->setReply("GET", "/sysProcess/getProcess",
                         FakeReply::ok(QJsonArray{QJsonObject{{"id", "p-lol"}, {"processName", "League.exe"}}}));
        monitor->setIntervalMs(20);
        await(monitor->startMonitoring());
        QVERIFY(monitor->isMonitoring());
        QCOMPARE(server->requestCount("/userProcess/subProcess"), 1);
        QCOMPARE(server->lastRequest("/userProcess/subProcess")->body, QByteArray("[]"));

        lister.processes = {platform::PlatformProcess{9, "League.exe", {}, kStart}};
        QTRY_VERIFY(server->lastRequest("/userProcess/subProcess")->json().toArray().size() == 1);
        QCOMPARE(server->lastRequest("/userProcess/subProcess")->json().toArray()[0].toObject().value("processId"),
                 QJsonValue("p-lol"));

        monitor->stopMonitoring();
        QVERIFY(!monitor->isMonitoring());
    }

    void failedPostKeepsTheCycleGoing() {
        server->setReply("GET", "/sysProcess/getProcess", FakeReply::ok(QJsonArray{}));
        server->setReply("POST", "/userProcess/subProcess", FakeReply::fail(500, QStringLiteral("服务繁忙")));
        monitor->setIntervalMs(20);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^上传进程信息失败: ")));
        await(monitor->startMonitoring());
        QVERIFY(monitor->isMonitoring());
        // The reports run unasked: a failed one shows nothing, and the timer keeps running.
        QTRY_VERIFY(server->requestCount("/userProcess/subProcess") >= 2);
        QVERIFY(toasts->toasts.isEmpty());
        QVERIFY(monitor->isMonitoring());
        monitor->stopMonitoring();
    }

    void failedProgramListStartsNothing() {
        server->setReply("GET", "/sysProcess/getProcess", FakeReply::fail(500, QStringLiteral("出错了")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^获取服务器进程列表失败: ")));
        await(monitor->startMonitoring());
        QVERIFY(!monitor->isMonitoring());
        QCOMPARE(server->requestCount("/userProcess/subProcess"), 0);
    }

    void signedOutStartsNothing() {
        user.id.reset();
        await(monitor->startMonitoring());
        QVERIFY(!monitor->isMonitoring());
        QCOMPARE(server->requests().size(), 0);
    }

    void stopWhileStartingLeavesNoTimer() {
        server->setReply("GET", "/sysProcess/getProcess", FakeReply::ok(QJsonArray{}).withDelay(100));
        auto starting = monitor->startMonitoring();
        monitor->stopMonitoring(); // sign-out while the program list is on its way
        await(std::move(starting));
        QVERIFY(!monitor->isMonitoring());
        QCOMPARE(server->requestCount("/userProcess/subProcess"), 0);
    }

    void nonListPayloadMeansNoKnownPrograms() {
        server->setReply("GET", "/sysProcess/getProcess", FakeReply::ok(QJsonValue(false)));
        lister.processes = {platform::PlatformProcess{9, "League.exe", {}, kStart}};
        await(monitor->startMonitoring());
        QCOMPARE(server->lastRequest("/userProcess/subProcess")->body, QByteArray("[]"));
        monitor->stopMonitoring();
    }
};

KIVO_TEST(TestUserProcessService)
#include "test_user_process_service.moc"
