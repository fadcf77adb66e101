#include "api_test_bed.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "images/image_loader.h"
#include "kit/kit_fixture.h"
#include "pages/channel/widgets/channel_invite_dialog.h"
#include "pages/channel/widgets/join_channel/create_channel_page.h"
#include "pages/channel/widgets/join_channel/join_channel_dialog.h"
#include "pages/channel/widgets/join_channel/join_channel_page.h"
#include "pages/channel/widgets/join_channel/select_channel_template_page.h"
#include "services/channel/channel_provider.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject templateJson(const QString &id, const QString &name, const QJsonArray &groups = {}) {
    return {{"id", id}, {"name", name}, {"icon", ""}, {"channelTemplateGroups", groups}};
}

QJsonObject groupJson(const QString &name, const QJsonArray &sons) {
    return {{"id", "g-" + name}, {"templateId", "t"}, {"name", name}, {"channelTemplateSons", sons}};
}

QJsonObject sonJson(const QString &name, const QString &type) {
    return {{"id", "c-" + name}, {"templateGroupId", "g"}, {"name", name}, {"type", type}};
}

} // namespace

class TestJoinChannelDialog : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<ChannelProvider> provider;
    ImageLoader images;
    std::unique_ptr<RecordingNavigator> navigator;

    JoinChannelDialog *openDialog(KitWindow &kit) {
        auto *dialog = new JoinChannelDialog(kit.window.get(), {*api, *provider, navigator.get(), &images, {}});
        dialog->open();
        return dialog;
    }
    static SelectChannelTemplatePage *templatePage(JoinChannelDialog *dialog) {
        return qobject_cast<SelectChannelTemplatePage *>(dialog->page());
    }
    static CreateChannelPage *createPage(JoinChannelDialog *dialog) {
        return qobject_cast<CreateChannelPage *>(dialog->page());
    }

private slots:
    void init() {
        QVERIFY(startApi());
        provider = std::make_unique<ChannelProvider>(*api, []() -> QCoro::Task<bool> { co_return true; });
        navigator = std::make_unique<RecordingNavigator>();
        server->setReply("GET", "/sysRandomNickname/getRandomNickname", FakeReply::ok(QStringLiteral("星河开黑团")));
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{}));
    }
    void cleanup() {
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        navigator.reset();
        provider.reset();
        stopApi();
    }

    // Create: the template step loads and picks the first, the create page starts with a random name,
    // the dice replaces a typed one, and the server gets the picture's saved path, not its preview.
    void createGoesThroughTheTemplateStep() {
        server->setReply(
            "GET", "/channelTemplate/getTemplate",
            FakeReply::ok(QJsonArray{templateJson("t1", "基础",
                                                  {groupJson("文字", {sonJson("综合", "text"), sonJson("开黑", "voice"),
                                                                      sonJson("论坛", "forum")}),
                                                   groupJson("空组", {})}),
                                     templateJson("t2", "游戏")}));
        server->setReply("POST", "/channel/createChannel", FakeReply::ok().withDelay(100));
        KitWindow kit;
        JoinChannelDialog *dialog = openDialog(kit);
        dialog->setState(ChannelDialogState::selectTemplate);
        QTRY_COMPARE(dialog->templates().size(), 2);
        QCOMPARE(dialog->selectedTemplateId(), std::optional<QString>(QStringLiteral("t1")));
        SelectChannelTemplatePage *step = templatePage(dialog);
        QVERIFY(step);
        QCOMPARE(step->templateButtons().size(), 2);
        QCOMPARE(step->previewLines(),
                 (QStringList{"文字", "# 综合", QStringLiteral("🎤 开黑"), QStringLiteral("🎤 论坛"), "空组"}));
        QVERIFY(step->selectButton()->isActive());

        QTest::mouseClick(step->templateButtons().at(1), Qt::LeftButton);
        QCOMPARE(dialog->selectedTemplateId(), std::optional<QString>(QStringLiteral("t2")));
        QCOMPARE(step->previewLines(), QStringList{});
        QTest::mouseClick(step->selectButton(), Qt::LeftButton);
        QCOMPARE(dialog->state(), ChannelDialogState::create);

        CreateChannelPage *create = createPage(dialog);
        QVERIFY(create);
        QTRY_COMPARE(create->nameField()->text(), QStringLiteral("星河开黑团"));
        create->nameField()->setText(QStringLiteral("自己起的"));
        server->setReply("GET", "/sysRandomNickname/getRandomNickname", FakeReply::ok(QStringLiteral("午夜电竞社")));
        create->diceButton()->click();
        QTRY_COMPARE(create->nameField()->text(), QStringLiteral("午夜电竞社"));
        QTRY_VERIFY(!create->isFetchingName());

        create->applyPickedIcon({{"previewPath", "https://img.example/preview.png"}, {"savePath", "icons/a.png"}});
        create->nameField()->setText(QStringLiteral("   "));
        create->handleCreate();
        QVERIFY(create->isCreating());
        QVERIFY(!create->backButton()->isEnabled());
        QCOMPARE(await(dialog->result()), QVariant(true));
        QCOMPARE(server->lastRequest("/channel/createChannel")->json().toObject(),
                 (QJsonObject{{"channelTemplateId", "t2"}, {"name", "   "}, {"icon", "icons/a.png"}}));
    }

    void createWithAnEmptyNameOrAFailureStays() {
        server->setReply("GET", "/channelTemplate/getTemplate", FakeReply::ok(QJsonArray{templateJson("t1", "基础")}));
        server->setReply("POST", "/channel/createChannel", FakeReply::fail(500, QStringLiteral("名称重复")));
        KitWindow kit;
        JoinChannelDialog *dialog = openDialog(kit);
        dialog->setState(ChannelDialogState::selectTemplate);
        QTRY_VERIFY(dialog->selectedTemplateId());
        dialog->setState(ChannelDialogState::create);
        CreateChannelPage *create = createPage(dialog);
        QTRY_VERIFY(!create->isFetchingName());
        create->nameField()->clear();
        create->handleCreate();
        QCOMPARE(server->requestCount("/channel/createChannel"), 0);
        create->nameField()->setText(QStringLiteral("柯沃"));
        create->handleCreate();
        QTRY_VERIFY(!create->isCreating());
        QCOMPARE(server->requestCount("/channel/createChannel"), 1);
        QVERIFY(!dialog->isClosing());
        QCOMPARE(create->nameField()->text(), QStringLiteral("柯沃"));
        QVERIFY(create->createButton()->isActive());
        QVERIFY(create->backButton()->isEnabled());
    }

    // A failed load says so and can be asked again; a body that is not a list is no template.
    void templateLoadFailureOffersARetry() {
        server->setReply("GET", "/channelTemplate/getTemplate", FakeReply::fail(500, QStringLiteral("服务器错误")));
        KitWindow kit;
        JoinChannelDialog *dialog = openDialog(kit);
        dialog->setState(ChannelDialogState::selectTemplate);
        QTRY_VERIFY(dialog->templateError());
        SelectChannelTemplatePage *step = templatePage(dialog);
        QVERIFY(step->retryButton());
        QVERIFY(!step->selectButton()->isActive());
        // Going back and forth does not ask again by itself.
        dialog->setState(ChannelDialogState::initial);
        dialog->setState(ChannelDialogState::selectTemplate);
        QCOMPARE(server->requestCount("/channelTemplate/getTemplate"), 1);

        server->setReply("GET", "/channelTemplate/getTemplate", FakeReply::ok(QJsonObject{{"id", "x"}}));
        QTest::mouseClick(templatePage(dialog)->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(server->requestCount("/channelTemplate/getTemplate"), 2);
        QTRY_VERIFY(!dialog->isLoadingTemplates());
        QVERIFY(!dialog->templateError());
        QVERIFY(dialog->templates().isEmpty());
        QVERIFY(!templatePage(dialog)->selectButton()->isActive());
        QCOMPARE(templatePage(dialog)->templateButtons().size(), 0);
    }

    // Join: blanks send nothing; a code, a link (as its code) or a public number is sent as typed, trimmed;
    // success reloads the servers, opens the joined one behind the dialog and leaves the page usable.
    void joinOpensTheServerAndStays_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::newRow("code") << " AbC9 "
                              << "/channelInvite/joinChannel/AbC9";
        QTest::newRow("link") << "  https://kivo.example/invite/AbC9 "
                              << "/channelInvite/joinChannel/AbC9";
        QTest::newRow("number") << "123456789"
                                << "/channelInvite/joinChannel/123456789";
    }
    void joinOpensTheServerAndStays() {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        server->setReply("POST", path,
                         FakeReply::ok(QJsonObject{{"id", "20001"},
                                                   {"channelSonId", "30001"},
                                                   {"defaultChannel", "30001"},
                                                   {"name", "柯沃"},
                                                   {"isJoin", true}}));
        KitWindow kit;
        JoinChannelDialog *dialog = openDialog(kit);
        dialog->setState(ChannelDialogState::join);
        auto *join = qobject_cast<JoinChannelPage *>(dialog->page());
        QVERIFY(join);
        join->input()->setText(QStringLiteral("   "));
        join->handleJoin();
        QVERIFY(!join->isBusy());
        QVERIFY(server->requests().isEmpty());

        join->input()->setText(typed);
        join->handleJoin();
        QVERIFY(join->isBusy());
        QTRY_COMPARE(navigator->paths, QStringList{"/channel/20001/30001"});
        QCOMPARE(server->requestCount(path), 1);
        QCOMPARE(server->requestCount("/channel/getChannelList"), 1);
        QTRY_VERIFY(!join->isBusy());
        QVERIFY(!dialog->isClosing());
        QCOMPARE(join->input()->text(), typed);
        QVERIFY(join->joinButton()->isActive());
    }

    // The option cards' pictures are packaged, 4:3 like the cards they fill.
    void optionPicturesArePackaged_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("create") << ":/assets/images/channel/create_channel.jpg";
        QTest::newRow("join") << ":/assets/images/channel/join_channel.jpg";
    }
    void optionPicturesArePackaged() {
        QFETCH(QString, path);
        const QImage picture(path);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.width() * 3, picture.height() * 4);
    }

    void closeButtonsGiveNoResult() {
        KitWindow kit;
        JoinChannelDialog *dialog = openDialog(kit);
        dialog->setState(ChannelDialogState::join);
        dialog->page()->findChild<QToolButton *>("joinChannelCloseButton")->click();
        QCOMPARE(await(dialog->result()), QVariant());
    }

    void gallery_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("name");
        QTest::newRow("dark") << int(ThemeType::dark) << "dark";
        QTest::newRow("light") << int(ThemeType::light) << "light";
    }
    void gallery() {
        QFETCH(int, theme);
        QFETCH(QString, name);
        ThemeProvider::instance().setThemeType(ThemeType(theme));
        QJsonArray list;
        for (const QString &t : QStringList{"基础", "游戏开黑", "学习小组", "好友闲聊", "创作社区"})
            list.append(templateJson(t, t,
                                     {groupJson("文字频道", {sonJson("综合", "text"), sonJson("公告", "text")}),
                                      groupJson("语音频道", {sonJson("开黑", "voice")})}));
        server->setReply("GET", "/channelTemplate/getTemplate", FakeReply::ok(list));
        const QString dir = kivo::test::buildPath(QStringLiteral("gallery")) + QLatin1Char('/');
        QDir().mkpath(dir);
        KitWindow kit(QSize(1100, 720));
        JoinChannelDialog *dialog = openDialog(kit);
        dialog->setAnimationDurations(0, 0);
        auto shoot = [&](const QString &step) {
            QTest::qWait(250);
            QVERIFY(kit.window->grab().toImage().save(dir + "join_channel_" + step + "_" + name + ".png"));
        };
        shoot("initial");
        dialog->setState(ChannelDialogState::selectTemplate);
        QTRY_COMPARE(dialog->templates().size(), 5);
        shoot("templates");
        dialog->setState(ChannelDialogState::create);
        QTRY_VERIFY(!createPage(dialog)->isFetchingName());
        shoot("create");
        dialog->setState(ChannelDialogState::join);
        shoot("join");
        dialog->close();

        ChannelInviteInfo info;
        info.code = "ABC";
        info.nickname = QStringLiteral("阿柯");
        info.channelName = QStringLiteral("柯沃开黑官方");
        info.channelOnlineNum = 3;
        info.channelNum = 128;
        auto *accept = new ChannelInviteDialog(kit.window.get(), {*api, &images, {}, *navigator}, info);
        accept->setAnimationDurations(0, 0);
        accept->open();
        shoot("accept");
    }
};

KIVO_TEST(TestJoinChannelDialog)
#include "test_join_channel_dialog.moc"
