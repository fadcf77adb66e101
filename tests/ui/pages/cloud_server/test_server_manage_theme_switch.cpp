#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/console/command_shortcut_button.h"
#include "cloud_server/server_manage/console/command_shortcut_panel.h"
#include "cloud_server/server_manage/console/server_console_page.h"
#include "cloud_server/server_manage/console/terminal_view.h"
#include "cloud_server/server_manage/dashboard/console_card.h"
#include "cloud_server/server_manage/dashboard/server_dashboard_page.h"
#include "style/app_style.h"
#include "terminal/terminal_model.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/server_panel_colors.h"

#include <QJsonArray>
#include <QScreen>
#include <QScrollBar>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

using ExpectedColour = QColor (*)();
Q_DECLARE_METATYPE(ExpectedColour)

// Colours of the dashboard and the console as seen after a live switch from the dark to the light theme.
class TestServerManageThemeSwitch : public QObject, ServerManageFixture {
    Q_OBJECT

    ThemeType m_before = ThemeType::dark;

    using Expected = ExpectedColour;

    static void setTheme(ThemeType type) {
        ThemeProvider::instance().setThemeType(type);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }

    // Opens the page and, on the console, the shortcut panel; the named widget must then be on screen.
    QWidget *open(const QString &page, const QString &name) {
        if (page == QLatin1String("dashboard")) {
            show(new ServerDashboardPage(services(), "s1"));
        } else {
            server->setReply("GET", "/cloudServerCommandGroup/getCommandTree/s1",
                             FakeReply::ok(QJsonArray{QJsonObject{
                                 {"name", "常用"},
                                 {"cloudServerCommands",
                                  QJsonArray{QJsonObject{{"command", "list"}, {"introduce", "在线玩家"}}}}}}));
            show(new ServerConsolePage(services(), "s1"));
            if (name != QLatin1String("commandShortcutBox")) {
                auto *button = window->findChild<CommandShortcutButton *>();
                if (!button)
                    return nullptr;
                QTest::mouseClick(button->box(), Qt::LeftButton);
                [&] { QTRY_VERIFY_WITH_TIMEOUT(button->panel() && !button->panel()->isLoading(), 30000); }();
            }
        }
        QWidget *target = nullptr;
        [&] { QTRY_VERIFY((target = window->findChild<QWidget *>(name)) && target->isVisible()); }();
        return target;
    }

private slots:
    void initTestCase() {
        AppStyle::install();
        m_before = ThemeProvider::instance().themeType();
    }
    void init() {
        setTheme(ThemeType::dark);
        QVERIFY(startFixture());
        provider->setServers({makeServer("s1")});
    }
    void cleanup() {
        stopFixture();
        setTheme(m_before);
    }

    // Opened over a page that left its pixels behind, the console card's terminal covers its whole area: the
    // scroll bars' tracks and the corner between them show the terminal's background in both themes, not the
    // card's colour nor what the page before drew there.
    void theConsoleCardsScrollBarsSitOnTheTerminal() {
        const auto grabbed = [this](QPoint at) {
            return window->screen()->grabWindow(window->winId()).toImage().pixelColor(at);
        };
        auto record = connectedServer();
        auto *before = new QWidget;
        before->setStyleSheet("background-color: #ff00ff;");
        show(before);
        QTRY_COMPARE(grabbed(QPoint(640, 600)), QColor(255, 0, 255));
        auto *page = new ServerDashboardPage(services(), "s1");
        window->setScreen(page);
        TerminalView *view = page->consoleCard()->terminalColumn().view;
        QTRY_COMPARE(view->model(), provider->terminal("s1"));
        for (int i = 0; i < 60; ++i)
            daemon->sendEvent("console output", {QStringLiteral("line %1 ").arg(i) + QString(200, '=')});
        QTRY_VERIFY(view->verticalScrollBar()->isVisible() && view->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(view->verticalScrollBar()->value() > 0);
        const QScrollBar *down = view->verticalScrollBar();
        const QScrollBar *across = view->horizontalScrollBar();
        // The vertical handle is at the bottom (the view follows the output), the horizontal one at the left.
        const QPoint points[] = {
            down->mapTo(window.get(), QPoint(down->width() / 2, 1)),
            across->mapTo(window.get(), QPoint(across->width() - 2, across->height() / 2)),
            across->mapTo(window.get(), QPoint(across->width() + down->width() / 2, across->height() / 2))};
        const QColor background = tokens::serverPanel().terminal.background;
        for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
            setTheme(type);
            for (const QPoint &at : points)
                QTRY_COMPARE(grabbed(at), background);
        }
    }

    void coloursFollowTheSwitch_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("background");
        QTest::addColumn<Expected>("expected");
        QTest::newRow("dashboard name without picture")
            << "dashboard"
            << "serverDashboardName" << false << Expected([] { return ThemeHelper::textColor(); });
        QTest::newRow("shortcut box") << "console"
                                      << "commandShortcutBox" << true << Expected([] {
                                             return ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.1);
                                         });
        QTest::newRow("shortcut panel divider")
            << "console"
            << "commandShortcutDivider" << true << Expected([] { return ThemeHelper::dividerColor(); });
        QTest::newRow("shortcut search box")
            << "console"
            << "commandShortcutSearch" << true << Expected([] { return ThemeHelper::cardColor(); });
        QTest::newRow("shortcut group header")
            << "console"
            << "commandShortcutGroup" << false << Expected([] { return ThemeHelper::secondaryTextColor(); });
        QTest::newRow("shortcut row") << "console"
                                      << "commandShortcutRow" << true << Expected([] {
                                             return ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.3);
                                         });
    }
    void coloursFollowTheSwitch() {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(bool, background);
        QFETCH(Expected, expected);
        QWidget *target = open(page, name);
        QVERIFY(target);
        // What the style gives the widget to paint with: its text colour or its filled background.
        const auto seen = [&] {
            return target->palette().color(background ? target->backgroundRole() : target->foregroundRole()).rgba();
        };
        QCOMPARE(seen(), expected().rgba());
        const QRgb dark = expected().rgba();
        setTheme(ThemeType::light);
        QVERIFY(expected().rgba() != dark);
        QTRY_COMPARE(seen(), expected().rgba());
    }
};

KIVO_TEST(TestServerManageThemeSwitch)
#include "test_server_manage_theme_switch.moc"
