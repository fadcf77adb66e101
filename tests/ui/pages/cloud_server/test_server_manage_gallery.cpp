#include "server_manage_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "theme_shots.h"

#include "cloud_server/server_manage/components/server_buttons.h"
#include "cloud_server/server_manage/components/server_state_badge.h"
#include "cloud_server/server_manage/console/command_input.h"
#include "cloud_server/server_manage/console/command_shortcut_button.h"
#include "cloud_server/server_manage/console/command_shortcut_panel.h"
#include "cloud_server/server_manage/console/server_console_page.h"
#include "cloud_server/server_manage/dashboard/server_dashboard_page.h"
#include "cloud_server/server_manage/dashboard/server_info_card.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "cloud_server/widgets/server_status_tooltip.h"
#include "controls/outline_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/placeholder_page.h"
#include "popups/popup_overlay.h"
#include "style/app_style.h"
#include "terminal/terminal_model.h"
#include "theme/theme_provider.h"

#include <QChartView>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVariantAnimation>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The pages of one server in the dark and light themes, under tests/gallery/ of the build tree.
class TestServerManageGallery : public QObject, ServerManageFixture {
    Q_OBJECT

    cloud::CloudServerPtr record;

    void fillConsole() {
        consoles->applyConsoleEvent(
            QJsonObject{{"event", "console output"}, {"args", QJsonArray{"\033[1;33m服务器状态: 运行中\033[0m"}}},
            record->id);
        TerminalModel *terminal = provider->terminal(record->id);
        terminal->write("[08:00:01] [Server thread/INFO]: Starting minecraft server version 1.20.1\r\n");
        terminal->write("\033[32m[08:00:02] Preparing level \"world\"\033[0m\r\n");
        terminal->write("\033[1;31m[08:00:03] [WARN] Can't keep up! Is the server overloaded?\033[0m\r\n");
        terminal->write("\033[38;5;208m256-colour orange\033[0m \033[38;2;120;200;255mtrue-colour sky\033[0m\r\n");
        terminal->write(
            "\033[34mblue\033[0m \033[35mmagenta\033[0m \033[36mcyan\033[0m \033[90mbright black\033[0m\r\n");
        terminal->write("[08:00:05] Done (3.2s)! For help, type \"help\"\r\n");
    }

    void addStats(double cpu, qint64 memory, qint64 rx, qint64 tx) {
        record->cpuAbsolute = cpu;
        record->memoryBytes = memory;
        record->diskBytes = 734003200;
        record->uptime = 3725000;
        record->rxBytes = rx;
        record->txBytes = tx;
        provider->announce(record->id, CloudServerStore::Statistics);
        QCoreApplication::processEvents();
    }

    ServerManagePage *shell(const QString &key, QWidget *child) {
        auto *page = new ServerManagePage(services(), record->id);
        RouteState state;
        state.path = "/cloud-server/manage/" + record->id + "/" + key;
        page->setRouteState(state);
        page->outlet()->addWidget(child);
        show(page);
        return page;
    }

    template <typename Build> void shoot(const QString &name, Build build) {
        shootThemes(window.get(), name, build, [this] {
            for (auto *dialog : window->overlayHost()->findChildren<ConfirmDialog *>())
                dialog->cancel();
        });
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        record = makeServer("s1", "我的生存服");
        setOfflineServers({record});
        setStatus(record, QStringLiteral("running"));
        fillConsole();
    }
    void cleanup() {
        record.reset();
        stopFixture();
    }

    void dashboard() {
        shoot("manage_dashboard", [this] {
            shell("dashboard", new ServerDashboardPage(services(), "s1"));
            // The picture shows where the animated lines end.
            for (auto *view : window->findChildren<QChartView *>())
                view->chart()->setAnimationOptions(QChart::NoAnimation);
            const double cpu[] = {20, 35, 60, 45, 90, 120, 70};
            for (int i = 0; i < 7; ++i)
                addStats(cpu[i], (300 + i * 90) * 1048576LL, 1024 * (i + 1) * 40, 1024 * (7 - i) * 25);
        });
    }

    void console() {
        shoot("manage_console", [this] { shell("console", new ServerConsolePage(services(), "s1")); });
    }

    // The legend of the states under the pointer on the state badge: below it on the console, beside it on the
    // dashboard.
    void stateLegend_data() {
        QTest::addColumn<bool>("dashboard");
        QTest::newRow("console") << false;
        QTest::newRow("dashboard") << true;
    }
    void stateLegend() {
        QFETCH(bool, dashboard);
        QLabel *chip = nullptr;
        shootThemes(
            window.get(), dashboard ? "manage_dashboard_legend" : "manage_console_legend",
            [&] {
                if (dashboard) {
                    auto *page = new ServerDashboardPage(services(), "s1");
                    shell("dashboard", page);
                    chip = page->infoCard()->stateBadge()->badge();
                } else {
                    auto *page = new ServerConsolePage(services(), "s1");
                    shell("console", page);
                    chip = page->stateBadge()->badge();
                }
                QTRY_VERIFY(chip->isVisible());
                QTest::mouseMove(chip, chip->rect().center());
                auto *popup = qobject_cast<PopupOverlay *>(chip->parentWidget());
                QTRY_VERIFY(popup->card() && popup->card()->findChild<ServerStatusTooltip *>());
            },
            [&] { QTest::mouseMove(window.get(), QPoint(window->width() - 5, window->height() - 5)); });
    }

    void shortcutPanel() {
        server->setReply(
            "GET", "/cloudServerCommandGroup/getCommandTree/s1",
            FakeReply::ok(QJsonArray{
                QJsonObject{{"name", "玩家管理"},
                            {"cloudServerCommands",
                             QJsonArray{QJsonObject{{"command", "list"}, {"introduce", "列出在线玩家"}},
                                        QJsonObject{{"command", "op <player>"}, {"introduce", "给予管理员权限"}}}}},
                QJsonObject{{"name", "世界"},
                            {"cloudServerCommands",
                             QJsonArray{QJsonObject{{"command", "time set day"}, {"introduce", "设为白天"}}}}}}));
        shoot("manage_shortcuts", [this] {
            auto *page = new ServerConsolePage(services(), "s1");
            shell("console", page);
            CommandInput *input = page->terminalColumn().input;
            QTest::mouseClick(input->shortcutButton()->box(), Qt::LeftButton);
            CommandShortcutPanel *panel = nullptr;
            QTRY_VERIFY((panel = input->shortcutButton()->panel()) && !panel->isLoading());
            QTest::keyClicks(panel->searchField(), "l");
        });
    }

    void forceStopConfirmation() {
        shoot("manage_force_stop", [this] {
            setStatus(record, QStringLiteral("stopping"));
            auto *page = new ServerConsolePage(services(), "s1");
            shell("console", page);
            QTest::mouseClick(page->serverButtons()->button("强制停止"), Qt::LeftButton);
            QTRY_VERIFY(window->overlayHost()->findChild<ConfirmDialog *>());
            // The picture waits for the dialog's fade-in to end.
            QPointer<QVariantAnimation> fade =
                window->overlayHost()->findChild<ConfirmDialog *>()->findChild<QVariantAnimation *>();
            QTRY_VERIFY(!fade || fade->state() == QAbstractAnimation::Stopped);
        });
    }

    void expiredShell() {
        auto expired = makeServer("s9", "到期的服务器", "expire");
        setOfflineServers({expired});
        record = expired;
        shoot("manage_expired", [this] { shell("renewal", new PlaceholderPage("ServerRenewalPage")); });
    }
};

KIVO_TEST(TestServerManageGallery)
#include "test_server_manage_gallery.moc"
