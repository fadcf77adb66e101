#include "generous_waits.h"
#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/launch_settings/card_grid.h"
#include "cloud_server/server_manage/launch_settings/launch_args_card.h"
#include "cloud_server/server_manage/launch_settings/server_launch_settings_page.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/toggle_switch.h"
#include "dialogs/confirm_dialog.h"
#include "style/app_style.h"
#include "ui/window_input.h"
#include "views/busy_spinner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

using Images = ServerLaunchSettingsPage::Images;

// A server with a runtime image, its egg's labelled images, a startup command and a renewal state.
CloudServerPtr launchServer(const QString &id, const QString &image, const QJsonObject &images, int autoRenew = 0) {
    QJsonObject json{{"id", id},          {"name", "Block Town"},
                     {"state", "normal"}, {"startup", "java -Xmx{{SERVER_MEMORY}}M -jar {{SERVER_JARFILE}}"},
                     {"image", image},    {"autoRenew", autoRenew}};
    if (!images.isEmpty())
        json.insert("egg", QJsonObject{{"id", 3},
                                       {"name", "原版"},
                                       {"dockerImages",
                                        QString::fromUtf8(QJsonDocument(images).toJson(QJsonDocument::Compact))}});
    return CloudServer::fromJson(json);
}

QJsonObject variable(const QString &env, const QString &value, const QString &rules, bool editable = true) {
    return {{"name", env + " 名称"}, {"description", "说明"},   {"env_variable", env}, {"default_value", value},
            {"server_value", value}, {"is_editable", editable}, {"rules", rules}};
}

} // namespace

// The launch settings page and its startup variables against a fake API server, in the real main window.
class TestLaunchSettings : public QObject, ServerManageFixture {
    Q_OBJECT

    CloudServerPtr record;

    ServerLaunchSettingsPage *showPage(const QJsonArray &variables = {}) {
        server->setReply("GET", "/servers/getStartup/s1", FakeReply::ok(variables));
        auto *page = new ServerLaunchSettingsPage(services(), "s1");
        show(page);
        window->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        return page;
    }

    static void focus(QWidget *w) {
        w->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(w->hasFocus(), kWaitBoundMs);
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        record = launchServer("s1", "ghcr.io/kivo/java:17",
                              {{"Java 17", "ghcr.io/kivo/java:17"}, {"Java 21", "ghcr.io/kivo/java:21"}});
        provider->setServers({record});
        server->setReply("POST", "/servers/renameServer", FakeReply::ok());
        server->setReply("POST", "/servers/updateAutoRenew", FakeReply::ok());
        server->setReply("POST", "/servers/updateDockerImage", FakeReply::ok());
        server->setReply("POST", "/servers/updateStartup", FakeReply::ok());
    }
    void cleanup() {
        record.reset();
        stopFixture();
    }

    void nameIsSentOnLeaveOrEnter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::newRow("changed and left") << "Harbor Town" << false << "Harbor Town";
        QTest::newRow("unchanged and left") << "Block Town" << false << "";
        QTest::newRow("cleared and left") << "" << false << "";
        QTest::newRow("unchanged with Enter") << "Block Town" << true << "Block Town";
        QTest::newRow("spaces kept as typed") << " Town " << true << " Town ";
    }
    void nameIsSentOnLeaveOrEnter() {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, sent);
        auto *page = showPage();
        QCOMPARE(page->nameField()->text(), QString("Block Town"));
        focus(page->nameField());
        page->nameField()->selectAll();
        page->nameField()->del();
        QTest::keyClicks(page->nameField(), typed);
        if (enter)
            QTest::keyClick(page->nameField(), Qt::Key_Return);
        else
            page->nameField()->clearFocus();
        if (sent.isEmpty()) {
            QVERIFY(!page->isUpdatingName());
            QCOMPARE(server->requestCount("/servers/renameServer"), 0);
            QCOMPARE(page->nameField()->text(), typed);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(toasts->texts(ToastType::success), QStringList{"服务器名称已更新"}, kWaitBoundMs);
        QCOMPARE(server->requestCount("/servers/renameServer"), 1);
        QCOMPARE(server->lastRequest("/servers/renameServer")->json()["name"].toString(), sent);
        QCOMPARE(record->name, sent);
        QVERIFY(page->nameField()->isEnabled());
    }

    void renameWhileOneRunsIsDroppedAndShellFollows() {
        Gate gate;
        server->setReply("POST", "/servers/renameServer", FakeReply::ok().heldBy(&gate));
        server->setReply("GET", "/servers/getStartup/s1", FakeReply::ok(QJsonArray{}));
        auto *shell = new ServerManagePage(services(), "s1");
        RouteState state;
        state.path = "/cloud-server/manage/s1/launch-settings";
        shell->setRouteState(state);
        auto *page = new ServerLaunchSettingsPage(services(), "s1");
        shell->outlet()->addWidget(page);
        shell->outlet()->setCurrentWidget(page);
        show(shell);
        QCOMPARE(shell->headerText(), QString("Block Town"));
        page->nameField()->setText("第一个名字");
        emit page->nameField()->returnPressed();
        QVERIFY(page->isUpdatingName());
        QVERIFY(!page->nameField()->isEnabled());
        QVERIFY(page->nameSpinner()->isVisible());
        page->updateServerName("第二个名字");
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount("/servers/renameServer"), 1, kWaitBoundMs);
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(shell->headerText(), QString("第一个名字"), kWaitBoundMs);
        QVERIFY(!page->isUpdatingName());
        QCOMPARE(server->requestCount("/servers/renameServer"), 1);
    }

    // Statistics, console lines and state changes streaming in while the member types the name leave the field,
    // its focus and the shell's header alone; what was typed is sent.
    void theNameBeingTypedSurvivesLiveEvents() {
        daemon->setSimulation(false);
        serveTickets("s1");
        provider->setServers({record});
        QTRY_VERIFY_WITH_TIMEOUT(daemon->received("auth").size() == 1, kWaitBoundMs);
        daemon->sendEvent("auth success");
        QTRY_VERIFY_WITH_TIMEOUT(record->isAuthenticated, kWaitBoundMs);
        server->setReply("GET", "/servers/getStartup/s1", FakeReply::ok(QJsonArray{}));
        auto *shell = new ServerManagePage(services(), "s1");
        RouteState state;
        state.path = "/cloud-server/manage/s1/launch-settings";
        shell->setRouteState(state);
        auto *page = new ServerLaunchSettingsPage(services(), "s1");
        shell->outlet()->addWidget(page);
        shell->outlet()->setCurrentWidget(page);
        show(shell);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        focus(page->nameField());
        page->nameField()->selectAll();
        page->nameField()->del();
        QTest::keyClicks(page->nameField(), "Harbor");

        for (int i = 0; i < 5; ++i) {
            daemon->sendEvent("stats", {QStringLiteral(R"({"uptime":%1,"cpu_absolute":12.5,"memory_bytes":1024,)"
                                                       R"("disk_bytes":2048,"network":{"rx_bytes":7,"tx_bytes":9}})")
                                            .arg(1000 * i)});
            daemon->sendEvent("console output", {QStringLiteral("line %1").arg(i)});
            daemon->sendEvent("status", {i % 2 ? "running" : "starting"});
        }
        // Events are handled in order: once the last one shows, all of them were.
        daemon->sendEvent("status", {"offline"});
        QTRY_VERIFY_WITH_TIMEOUT(record->runningStatus == QStringLiteral("offline"), kWaitBoundMs);
        QCOMPARE(record->uptime, std::optional<qint64>(4000));
        QCoreApplication::processEvents();
        QCOMPARE(page->nameField()->text(), QStringLiteral("Harbor"));
        QVERIFY(page->nameField()->hasFocus());
        QCOMPARE(shell->headerText(), QStringLiteral("Block Town"));

        QTest::keyClicks(page->nameField(), " Town");
        QTest::keyClick(page->nameField(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(toasts->texts(ToastType::success), QStringList{"服务器名称已更新"}, kWaitBoundMs);
        QCOMPARE(server->lastRequest("/servers/renameServer")->json()["name"].toString(),
                 QStringLiteral("Harbor Town"));
        QTRY_COMPARE_WITH_TIMEOUT(shell->headerText(), QStringLiteral("Harbor Town"), kWaitBoundMs);
    }

    void renewalMovesOnlyAfterAcceptance_data() {
        QTest::addColumn<int>("initial");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("toast");
        QTest::newRow("switched on") << 0 << true << 1 << "自动续费状态已开启";
        QTest::newRow("switched off") << 1 << true << 0 << "自动续费状态已关闭";
        QTest::newRow("refused") << 0 << false << 0 << "";
    }
    void renewalMovesOnlyAfterAcceptance() {
        QFETCH(int, initial);
        QFETCH(bool, accepted);
        QFETCH(int, stored);
        QFETCH(QString, toast);
        record->autoRenew = initial;
        Gate gate;
        const FakeReply reply = accepted ? FakeReply::ok() : FakeReply::fail(500, "续费设置失败");
        server->setReply("POST", "/servers/updateAutoRenew", reply.heldBy(&gate));
        auto *page = showPage();
        QCOMPARE(page->renewSwitch()->isChecked(), initial == 1);
        QTest::mouseClick(page->renewSwitch(), Qt::LeftButton);
        QVERIFY(page->renewSpinner()->isVisible());
        QVERIFY(!page->renewSwitch()->isVisible());
        QCOMPARE(page->renewSwitch()->isChecked(), initial == 1);
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount("/servers/updateAutoRenew"), 1, kWaitBoundMs);
        QCOMPARE(server->lastRequest("/servers/updateAutoRenew")->json()["autoRenew"].toInt(), initial == 1 ? 0 : 1);
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(page->renewSwitch()->isVisible(), kWaitBoundMs);
        QCOMPARE(page->renewSwitch()->isChecked(), stored == 1);
        QCOMPARE(page->renewText()->text(), stored == 1 ? QString("开启自动续费") : QString("关闭自动续费"));
        QCOMPARE(record->autoRenew, stored);
        QCOMPARE(toasts->texts(ToastType::success), toast.isEmpty() ? QStringList() : QStringList{toast});
    }

    void imageLabel_data() {
        QTest::addColumn<Images>("images");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("label");
        const Images two{{"L1", "registry/a:1"}, {"L2", "registry/b:2"}};
        QTest::newRow("exact match") << two << "registry/b:2"
                                     << "L2";
        QTest::newRow("current contains an image") << two << "docker.io/registry/b:2"
                                                   << "L2";
        QTest::newRow("current inside an image") << two << "b:2"
                                                 << "L2";
        QTest::newRow("exact beats containing")
            << Images{{"L1", "registry/b:2-slim"}, {"L2", "registry/b:2"}} << "registry/b:2"
            << "L2";
        QTest::newRow("none: the first label") << two << "other/c:3"
                                               << "L1";
        QTest::newRow("no images: the image itself") << Images{} << "other/c:3"
                                                     << "other/c:3";
    }
    void imageLabel() {
        QFETCH(Images, images);
        QFETCH(QString, current);
        QFETCH(QString, label);
        QCOMPARE(ServerLaunchSettingsPage::dockerImageDisplayName(images, current), label);
    }

    void choosingALabelSendsItsImage() {
        record->image = "docker.io/ghcr.io/kivo/java:21-jre";
        auto *page = showPage();
        QCOMPARE(page->imageField()->currentText(), QString("Java 21"));
        emit page->imageField()->activated(0);
        QTRY_COMPARE_WITH_TIMEOUT(toasts->texts(ToastType::success), QStringList{"运行环境已更新为 Java 17"},
                                  kWaitBoundMs);
        QCOMPARE(server->lastRequest("/servers/updateDockerImage")->json()["dockerImage"].toString(),
                 QString("ghcr.io/kivo/java:17"));
        QCOMPARE(record->image, QString("ghcr.io/kivo/java:17"));
        QCOMPARE(page->imageField()->currentText(), QString("Java 17"));
        QVERIFY(page->imageField()->isEnabled());
    }

    // The runtimes are offered in the order the server lists them, and each choice sends its own image.
    void runtimeImagesAreOfferedInTheOrderReceived() {
        const QString listed =
            QStringLiteral(R"({"Java 8":"kivo/jre:8","Java 11":"kivo/jre:11","Java 17":"kivo/jre:17",)"
                           R"("Java 21":"kivo/jre:21"})");
        record = CloudServer::fromJson(QJsonObject{{"id", "s1"},
                                                   {"state", "normal"},
                                                   {"image", "kivo/jre:11"},
                                                   {"egg", QJsonObject{{"id", 3}, {"dockerImages", listed}}}});
        provider->setServers({record});
        auto *page = showPage();
        DropdownField *field = page->imageField();
        QVERIFY(field->isVisible());
        QStringList offered;
        for (int i = 0; i < field->count(); ++i)
            offered.append(field->itemText(i));
        QCOMPARE(offered, (QStringList{"Java 8", "Java 11", "Java 17", "Java 21"}));
        QCOMPARE(field->currentText(), QString("Java 11"));
        emit field->activated(0);
        QTRY_COMPARE_WITH_TIMEOUT(toasts->texts(ToastType::success), QStringList{"运行环境已更新为 Java 8"},
                                  kWaitBoundMs);
        QCOMPARE(server->lastRequest("/servers/updateDockerImage")->json()["dockerImage"].toString(),
                 QString("kivo/jre:8"));
    }

    void noImagesShowsTheCurrentOne() {
        record = launchServer("s1", "ghcr.io/kivo/wild:latest", {});
        provider->setServers({record});
        auto *page = showPage();
        QVERIFY(!page->imageField()->isVisible());
        QCOMPARE(page->currentImageLabel()->text(), QString("当前环境: ghcr.io/kivo/wild:latest"));
        QVERIFY(page->noImagesLabel()->isVisible());
        QCOMPARE(page->noImagesLabel()->text(), QString("没有可用的运行环境"));
        QCOMPARE(page->startupField()->toPlainText(), QString("java -Xmx{{SERVER_MEMORY}}M -jar {{SERVER_JARFILE}}"));
        QVERIFY(page->startupField()->isReadOnly());
    }

    void reinstallShowsBusyTextThenToast() {
        Gate gate;
        server->setReply("POST", "/servers/reinstall/s1", FakeReply::ok().heldBy(&gate));
        auto *page = showPage();
        QTest::mouseClick(page->reinstallButton(), Qt::LeftButton);
        QPointer<ConfirmDialog> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = window->findChild<ConfirmDialog *>()), kWaitBoundMs);
        QCOMPARE(dialog->contentLabel()->text(),
                 QString("本次重新安装不会清空你的服务器文件，但建议先备份你的存档。确认重新安装服务器？"));
        dialog->confirm();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || dialog->isClosing(), kWaitBoundMs);
        QVERIFY(page->isReinstalling());
        QVERIFY(page->reinstallButton()->options().isLoading);
        QCOMPARE(page->reinstallButton()->options().loadingText, QString("处理中..."));
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount("/servers/reinstall/s1"), 1, kWaitBoundMs);
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(toasts->texts(ToastType::success), QStringList{"服务器正在开始重新安装"},
                                  kWaitBoundMs);
        QVERIFY(!page->reinstallButton()->options().isLoading);
    }

    void cardsPairOnlyAboveTheBreak_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("paired");
        QTest::newRow("1200") << 1200 << false;
        QTest::newRow("1201") << 1201 << true;
    }
    void cardsPairOnlyAboveTheBreak() {
        QFETCH(int, width);
        QFETCH(bool, paired);
        auto *page = showPage({variable("A", "1", ""), variable("B", "2", ""), variable("C", "3", "")});
        window->resize(width, 860);
        QTRY_COMPARE_WITH_TIMEOUT(page->topCards()->isTwoColumns(), paired, kWaitBoundMs);
        QCOMPARE(page->middleCards()->isTwoColumns(), paired);
        QTRY_COMPARE_WITH_TIMEOUT(page->argsCard()->grid()->cards().size(), 3, kWaitBoundMs);
        QCOMPARE(page->argsCard()->grid()->isTwoColumns(), paired);
        const QList<QWidget *> top = page->topCards()->cards();
        QTRY_COMPARE_WITH_TIMEOUT(top[0]->geometry().top() == top[1]->geometry().top(), paired, kWaitBoundMs);
    }

    // Startup variables.

    void variableControlFollowsItsRules_data() {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QStringList>("items"); // empty: a text field
        QTest::newRow("list with blanks") << "required|in:vanilla, paper" << QStringList{"vanilla", "paper"};
        QTest::newRow("list before another rule") << "in:a,b|max:9" << QStringList{"a", "b"};
        QTest::newRow("no list") << "required|string|max:20" << QStringList{};
    }
    void variableControlFollowsItsRules() {
        QFETCH(QString, rules);
        QFETCH(QStringList, items);
        auto *page = showPage({variable("ENV", items.value(0, "x"), rules)});
        QTRY_VERIFY_WITH_TIMEOUT(page->argsCard()->control("ENV"), kWaitBoundMs);
        QWidget *control = page->argsCard()->control("ENV");
        if (items.isEmpty()) {
            QVERIFY(qobject_cast<AppTextField *>(control));
            return;
        }
        auto *dropdown = qobject_cast<DropdownField *>(control);
        QVERIFY(dropdown);
        QStringList shown;
        for (int i = 0; i < dropdown->count(); ++i)
            shown.append(dropdown->itemText(i));
        QCOMPARE(shown, items);
        QCOMPARE(dropdown->currentText(), items.first());
    }

    void nonEditableVariableIsDisabled() {
        auto *page = showPage({variable("MEMORY", "2048", "required|integer", false),
                               variable("LOADER", "forge", "in:forge,fabric", false)});
        QTRY_VERIFY_WITH_TIMEOUT(page->argsCard()->control("MEMORY"), kWaitBoundMs);
        QVERIFY(!page->argsCard()->control("MEMORY")->isEnabled());
        QVERIFY(!page->argsCard()->control("LOADER")->isEnabled());
        QCOMPARE(static_cast<AppTextField *>(page->argsCard()->control("MEMORY"))->text(), QString("2048"));
    }

    void textVariableIsSavedWhenLeftChanged_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("shown");
        QTest::newRow("changed and accepted") << "server2.jar" << true << 1 << "server2.jar";
        QTest::newRow("changed and refused") << "bad name" << false << 1 << "server.jar";
        QTest::newRow("left unchanged") << "server.jar" << true << 0 << "server.jar";
    }
    void textVariableIsSavedWhenLeftChanged() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, requests);
        QFETCH(QString, shown);
        server->setReply("POST", "/servers/updateStartup",
                         accepted ? FakeReply::ok() : FakeReply::fail(500, "该参数格式不正确"));
        auto *page = showPage({variable("JAR", "server.jar", "required|string")});
        QTRY_VERIFY_WITH_TIMEOUT(page->argsCard()->control("JAR"), kWaitBoundMs);
        auto *field = static_cast<AppTextField *>(page->argsCard()->control("JAR"));
        focus(field);
        field->selectAll();
        field->del();
        QTest::keyClicks(field, typed);
        QCOMPARE(page->argsCard()->currentValue("JAR"), typed);
        QCOMPARE(server->requestCount("/servers/updateStartup"), 0);
        QVERIFY(!page->argsCard()->isSaving("JAR"));
        field->clearFocus();
        if (requests == 0) {
            QVERIFY(!page->argsCard()->isSaving("JAR"));
            QCOMPARE(server->requestCount("/servers/updateStartup"), 0);
            return;
        }
        QVERIFY(page->argsCard()->isSaving("JAR"));
        QVERIFY(!field->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!page->argsCard()->isSaving("JAR"), kWaitBoundMs);
        const QJsonValue body = server->lastRequest("/servers/updateStartup")->json();
        QCOMPARE(body["key"].toString(), QString("JAR"));
        QCOMPARE(body["value"].toString(), typed);
        QCOMPARE(field->text(), shown);
        QCOMPARE(page->argsCard()->savedValue("JAR"), shown);
        QCOMPARE(page->argsCard()->variables().first().server_value, shown);
        QCOMPARE(toasts->texts(ToastType::success), accepted ? QStringList{"启动参数已更新"} : QStringList());
        QVERIFY(field->isEnabled());
    }

    void choiceIsSavedWhenMade() {
        auto *page = showPage({variable("VERSION", "1.20", "required|in:1.20,1.21|max:9")});
        QTRY_VERIFY_WITH_TIMEOUT(page->argsCard()->control("VERSION"), kWaitBoundMs);
        auto *dropdown = static_cast<DropdownField *>(page->argsCard()->control("VERSION"));
        emit dropdown->activated(1);
        QVERIFY(!dropdown->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(toasts->texts(ToastType::success), QStringList{"启动参数已更新"}, kWaitBoundMs);
        QCOMPARE(server->lastRequest("/servers/updateStartup")->json()["value"].toString(), QString("1.21"));
        QCOMPARE(dropdown->currentText(), QString("1.21"));
        QTRY_VERIFY_WITH_TIMEOUT(dropdown->isEnabled(), kWaitBoundMs);
    }

    // The member scrolls the page with the pointer resting on the game version's drop-down: the page scrolls, the
    // version stays and nothing is saved.
    void wheelOverAChoiceScrollsThePageAndSavesNothing() {
        AppStyle::install(); // as the client's start-up does
        QJsonArray variables{variable("VERSION", "1.21.1", "required|in:latest,1.21.1,1.20|max:9")};
        for (int i = 0; i < 10; ++i)
            variables.append(variable(QStringLiteral("TEXT_%1").arg(i), QStringLiteral("v%1").arg(i), "max:20"));
        auto *page = showPage(variables);
        QTRY_VERIFY_WITH_TIMEOUT(page->argsCard()->control("VERSION"), kWaitBoundMs);
        auto *dropdown = static_cast<DropdownField *>(page->argsCard()->control("VERSION"));
        QTRY_VERIFY(dropdown->isVisible());
        QScrollArea *scroll = nullptr;
        for (QWidget *w = dropdown->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea *>(w);
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        scroll->ensureWidgetVisible(dropdown, 0, 100);
        QTRY_VERIFY(bar->value() < bar->maximum());
        const int before = bar->value();

        const QPoint at = dropdown->mapTo(window.get(), dropdown->rect().center());
        QVERIFY(window->childAt(at) == dropdown || dropdown->isAncestorOf(window->childAt(at)));
        test::wheelAt(window.get(), at, -120);
        test::wheelAt(window.get(), at, -120);
        QVERIFY(bar->value() > before);
        QCOMPARE(dropdown->value(), std::optional<QString>("1.21.1"));
        QCOMPARE(dropdown->currentText(), QStringLiteral("1.21.1"));
        settleRequests();
        QVERIFY(server->requests("/servers/updateStartup").isEmpty());
        QCOMPARE(toasts->texts(ToastType::success), QStringList());
    }

    void noVariablesShowTheEmptyText_data() {
        QTest::addColumn<QJsonValue>("reply");
        QTest::newRow("empty list") << QJsonValue(QJsonArray{});
        QTest::newRow("not a list") << QJsonValue(QJsonObject{{"variables", QJsonArray{}}});
    }
    void noVariablesShowTheEmptyText() {
        QFETCH(QJsonValue, reply);
        server->setReply("GET", "/servers/getStartup/s1", FakeReply::ok(reply));
        auto *page = new ServerLaunchSettingsPage(services(), "s1");
        show(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->argsCard()->isLoading(), kWaitBoundMs);
        QVERIFY(page->argsCard()->emptyLabel()->isVisible());
        QCOMPARE(page->argsCard()->emptyLabel()->text(), QString("暂无启动参数配置"));
    }
};

KIVO_TEST(TestLaunchSettings)
#include "test_launch_settings.moc"
