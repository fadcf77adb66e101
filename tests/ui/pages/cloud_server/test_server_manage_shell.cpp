#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/components/resource_progress_bar.h"
#include "cloud_server/server_manage/components/server_buttons.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "controls/app_button.h"
#include "controls/outline_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "theme/theme_helper.h"
#include "theme/tokens/server_panel_colors.h"

#include <QLabel>
#include <QStackedWidget>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The management shell of one server, its power buttons and its usage bars.
class TestServerManageShell : public QObject, ServerManageFixture {
    Q_OBJECT

    ServerManagePage *shellAt(const QString &serverId, const QString &path) {
        auto *shell = new ServerManagePage(services(), serverId);
        RouteState state;
        state.path = path;
        shell->setRouteState(state);
        return shell;
    }

private slots:
    void init() { QVERIFY(startFixture()); }
    void cleanup() { stopFixture(); }

    void locationSelectsOneTab_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("selected");
        for (const auto &tab : ServerManagePage::tabs())
            QTest::newRow(qPrintable(tab.key)) << "/cloud-server/manage/s1/" + tab.key << tab.key;
        QTest::newRow("bare manage path") << "/cloud-server/manage/s1"
                                          << "dashboard";
        QTest::newRow("empty location") << ""
                                        << "dashboard";
    }
    void locationSelectsOneTab() {
        QFETCH(QString, path);
        QFETCH(QString, selected);
        show(shellAt("s1", path));
        auto *shell = static_cast<ServerManagePage *>(window->content()->currentWidget());
        QStringList on;
        for (const auto &tab : ServerManagePage::tabs())
            if (shell->isSelected(tab.key))
                on.append(tab.key);
        QCOMPARE(on, QStringList{selected});
    }

    void expiredServerLeavesOnlyRenewal() {
        setOfflineServers({makeServer("s1", "旧服", "expire")});
        auto *shell = shellAt("s1", "/cloud-server/manage/s1/renewal");
        show(shell);
        for (const auto &tab : ServerManagePage::tabs()) {
            QCOMPARE(shell->isTabEnabled(tab.key), tab.key == "renewal");
            QTest::mouseClick(shell->tab(tab.key), Qt::LeftButton);
        }
        QCOMPARE(navigator->paths, QStringList{"/cloud-server/manage/s1/renewal"});
    }

    void unknownServerEnablesEveryTabAndHeaderLeadsHome() {
        auto *shell = shellAt("nobody", "/cloud-server/manage/nobody/console");
        show(shell);
        QCOMPARE(shell->headerText(), QString("未知服务器"));
        for (const auto &tab : ServerManagePage::tabs())
            QVERIFY(shell->isTabEnabled(tab.key));
        QTest::mouseClick(shell->tab("files"), Qt::LeftButton);
        QTest::mouseClick(shell->header(), Qt::LeftButton);
        QCOMPARE(navigator->paths, (QStringList{"/cloud-server/manage/nobody/files", "/cloud-server"}));
    }

    void renameFollowsInPlaceWithoutRecreatingTheChild() {
        auto record = makeServer("s1", "第一个名字");
        setOfflineServers({record});
        auto *shell = shellAt("s1", "/cloud-server/manage/s1/console");
        auto *child = new QLabel("child");
        shell->outlet()->addWidget(child);
        QPointer<QLabel> watch(child);
        show(shell);
        QCOMPARE(shell->headerText(), QString("第一个名字"));
        record->name = "第二个名字";
        provider->announce("s1", CloudServerStore::Settings);
        QTRY_COMPARE(shell->headerText(), QString("第二个名字"));
        QVERIFY(watch);
        QCOMPARE(shell->outlet()->currentWidget(), child);
    }

    void buttonsFollowTheRunningStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("stopLabel");
        QTest::newRow("offline") << "offline" << QStringList{"启动"} << "停止";
        QTest::newRow("starting") << "starting" << QStringList{"停止"} << "停止";
        QTest::newRow("running") << "running" << QStringList{"重启", "停止"} << "停止";
        QTest::newRow("stopping") << "stopping" << QStringList{"强制停止"} << "强制停止";
        QTest::newRow("connecting") << "connecting" << QStringList{} << "停止";
        QTest::newRow("error") << "error" << QStringList{} << "停止";
        QTest::newRow("none") << "" << QStringList{} << "停止";
    }
    void buttonsFollowTheRunningStatus() {
        QFETCH(QString, status);
        QFETCH(QStringList, enabled);
        QFETCH(QString, stopLabel);
        ServerButtons buttons(services(), "s1");
        buttons.setRunningStatus(status.isEmpty() ? std::nullopt : std::optional<QString>(status));
        QStringList on;
        QStringList labels;
        for (auto *b : buttons.findChildren<OutlineButton *>()) {
            labels.append(b->label());
            if (b->isEnabled())
                on.append(b->label());
        }
        QCOMPARE(labels, (QStringList{"启动", "重启", stopLabel}));
        QCOMPARE(on, enabled);
        for (auto *b : buttons.findChildren<OutlineButton *>())
            if (!b->isEnabled())
                QCOMPARE(b->color(), tokens::serverPanel().inactive);
    }

    void forcedStopGoesOutOnlyAfterConfirming_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("确定") << true;
        QTest::newRow("取消") << false;
    }
    void forcedStopGoesOutOnlyAfterConfirming() {
        QFETCH(bool, confirm);
        auto record = connectedServer();
        auto *buttons = new ServerButtons(services(), "s1");
        show(buttons);
        daemon->sendEvent("status", {"stopping"});
        QTRY_COMPARE(record->runningStatus, std::optional<QString>("stopping"));
        buttons->setRunningStatus(record->runningStatus);
        QTest::mouseClick(buttons->button("强制停止"), Qt::LeftButton);
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->overlayHost()->findChild<ConfirmDialog *>()));
        QCOMPARE(dialog->contentLabel()->text(), QString("确认强制停止服务器？可能会导致您的游戏回档。"));
        QPointer<ConfirmDialog> watch(dialog);
        if (confirm)
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!watch || !watch->isVisible());
        // A marker command after the answer: once it arrives, a kill sent before it has arrived too.
        consoles->sendCommand("s1", "marker");
        QTRY_COMPARE(daemon->received("send command").size(), 1);
        const auto states = daemon->received("set state");
        QCOMPARE(states.size(), confirm ? 1 : 0);
        if (confirm)
            QCOMPARE(states.first().value("args").toArray().first().toString(), QString("kill"));
    }

    void hoverFillsOnlyAnEnabledButton() {
        auto *buttons = new ServerButtons(services(), "s1");
        buttons->setRunningStatus(QStringLiteral("offline"));
        show(buttons);
        OutlineButton *start = buttons->button("启动");
        OutlineButton *restart = buttons->button("重启");
        QTest::mouseMove(restart);
        QTRY_VERIFY(restart->isHovered() || !restart->isEnabled());
        QVERIFY(!restart->isFilled());
        QCOMPARE(restart->contentColor(), tokens::serverPanel().inactive);
        QTest::mouseMove(start);
        QTRY_VERIFY(start->isFilled());
        QCOMPARE(start->contentColor(), ThemeHelper::onAccentColor());
    }

    void barWidthAndGradientFollowThePercentage_data() {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("band");
        QTest::newRow("-5") << -5.0 << 0.0 << "low";
        QTest::newRow("0") << 0.0 << 0.0 << "low";
        QTest::newRow("79.9") << 79.9 << 127.84 << "low";
        QTest::newRow("80") << 80.0 << 128.0 << "high";
        QTest::newRow("89.9") << 89.9 << 143.84 << "high";
        QTest::newRow("90") << 90.0 << 144.0 << "full";
        QTest::newRow("100") << 100.0 << 160.0 << "full";
        QTest::newRow("150") << 150.0 << 160.0 << "full";
    }
    void barWidthAndGradientFollowThePercentage() {
        QFETCH(double, percentage);
        QFETCH(double, width);
        QFETCH(QString, band);
        ResourceProgressBar bar(percentage);
        QCOMPARE(bar.size(), QSize(160, 8));
        QVERIFY(qAbs(bar.filledWidth() - width) < 1e-9);
        const auto &c = tokens::serverPanel();
        const auto expected = band == "low" ? c.barLow : band == "high" ? c.barHigh : c.barFull;
        QCOMPARE(bar.gradient()[0], expected[0]);
        QCOMPARE(bar.gradient()[1], expected[1]);
    }
};

KIVO_TEST(TestServerManageShell)
#include "test_server_manage_shell.moc"
