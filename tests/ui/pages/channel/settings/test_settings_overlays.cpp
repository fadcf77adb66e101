#include "test_helpers.h"
#include "test_registry.h"

#include "kit/kit_fixture.h"
#include "recording_fakes.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/pages/channel/settings/settings_test_replies.h"
#include "ui/recording_navigator.h"

#include "controls/app_text_field.h"
#include "dialogs/confirm_dialog.h"
#include "pages/channel/settings/channel_settings_factory.h"
#include "pages/channel/settings/channel_settings_overlay.h"
#include "pages/channel/settings/delete_channel_dialog.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_settings_dialog.h"
#include "pages/channel/settings/invite_settings_page.h"
#include "pages/channel/settings/member_settings_page.h"
#include "pages/placeholder_page.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace kivo;
using namespace kivo::test;

class TestSettingsOverlays : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<KitWindow> kit;

    void grant(const QStringList &keys) {
        fx.server.setReply(
            "GET", "/channel/getChannelPermissions/S1",
            FakeReply::ok(serverPowersReply({"edit_channel", "edit_role", "delete_channel", "repeal_invite"}, keys)));
        await(fx.core().channels.loadChannelPermission("S1"));
    }
    SettingsOverlayFrame *open(const QString &kind, ChannelSettingsOpeners::OnDeleted onDeleted = {}) {
        SettingsOverlayFrame *overlay = nullptr;
        if (kind == "server") {
            overlay = showChannelSettingsOverlay(kit->window.get(), fx.app.channels(), "S1", "柯沃开黑官方", "10001");
        } else if (kind == "group") {
            overlay = new GroupSettingsDialog(kit->window.get(), fx.app.channels(), "G1", "闲聊", "S1", onDeleted);
            overlay->open();
        } else {
            overlay =
                new GroupChannelSettingsDialog(kit->window.get(), fx.app.channels(), "S1", "大厅", "C1", onDeleted);
            overlay->open();
        }
        return overlay;
    }
    template <typename T> T *topDialog() {
        const auto dialogs = OverlayDialog::openDialogs(kit->host);
        return dialogs.isEmpty() ? nullptr : qobject_cast<T *>(dialogs.last());
    }

private slots:
    void initTestCase() {
        fx.setUp();
        fx.signIn();
        fx.server.setReply("GET", "/channel/getChannelInfo/S1", FakeReply::ok(QJsonObject{{"name", "柯沃开黑官方"}}));
        fx.server.setReply("GET", "/channelSon/getChannelSonList/S1/text", FakeReply::ok(QJsonArray{}));
        fx.server.setReply("GET", "/channelSon/getSonAssistance/C1",
                           FakeReply::ok(QJsonObject{{"id", "C1"},
                                                     {"channelId", "S1"},
                                                     {"groupId", "G1"},
                                                     {"name", "大厅"},
                                                     {"type", "text"},
                                                     {"maxNum", 0}}));
    }
    void cleanupTestCase() { fx.tearDown(); }
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() {
        kit.reset();
        fx.server.clearRequests();
    }

    void opensOnTheFirstEntryTheMemberSees_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("powers");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("page"); // the page's object name; empty for none

        QTest::newRow("server, edit_channel") << "server" << QStringList{"edit_channel", "edit_role"} << "服务器设置"
                                              << "服务器基本设置"
                                              << "BasicSettingsPage";
        QTest::newRow("server, edit_role only") << "server" << QStringList{"edit_role"} << "服务器设置"
                                                << "角色权限"
                                                << "PermissionSettingsPage";
        QTest::newRow("server, repeal_invite only") << "server" << QStringList{"repeal_invite"} << "服务器设置"
                                                    << "成员"
                                                    << "MemberSettingsPage";
        QTest::newRow("group, edit_channel") << "group" << QStringList{"edit_channel"} << "\"闲聊\"分组设置"
                                             << "分组基本设置"
                                             << "GroupBasicSettingsPage";
        QTest::newRow("group, delete_channel only") << "group" << QStringList{"delete_channel"} << "\"闲聊\"分组设置"
                                                    << ""
                                                    << "";
        QTest::newRow("channel, edit_role") << "channel" << QStringList{"edit_role"} << "\"大厅\"频道设置"
                                            << "频道权限"
                                            << "ChannelPermissionSettingsPage";
        QTest::newRow("channel, edit_channel") << "channel" << QStringList{"edit_channel"} << "\"大厅\"频道设置"
                                               << "频道基本设置"
                                               << "ChannelBasicSettingsPage";
    }
    void opensOnTheFirstEntryTheMemberSees() {
        QFETCH(QString, kind);
        QFETCH(QStringList, powers);
        QFETCH(QString, title);
        QFETCH(QString, selected);
        QFETCH(QString, page);
        grant(powers);
        QPointer overlay = open(kind);
        QTRY_VERIFY(overlay->isVisible());
        QCOMPARE(overlay->titleLabel()->text(), title);
        QCOMPARE(overlay->selectedTitle(), selected);
        QCOMPARE(overlay->currentPage() ? overlay->currentPage()->objectName() : QString(), page);
        // The panel: 40 px below the top, 20 above the bottom, centred.
        QCOMPARE(overlay->panelRect(), QRect(0, 40, 1200, 720 - 60).translated(40, 0));
    }

    void eachEntryBuildsItsPageAfreshWhenSelected() {
        grant({"edit_channel", "edit_role"});
        QPointer overlay = open("server");
        QPointer first = overlay->currentPage();
        overlay->activate("成员");
        QTRY_VERIFY(!first);
        auto *members = qobject_cast<MemberSettingsPage *>(overlay->currentPage());
        QVERIFY(members);
        QCOMPARE(members->channelId(), QStringLiteral("S1"));
        QPointer left = overlay->currentPage();
        overlay->activate("邀请链接");
        auto *invites = qobject_cast<InviteSettingsPage *>(overlay->currentPage());
        QVERIFY(invites);
        QCOMPARE(invites->channelId(), QStringLiteral("S1"));
        overlay->activate("成员");
        QTRY_VERIFY(!left);
        QCOMPARE(overlay->selectedTitle(), QStringLiteral("成员"));
        // The deletion entry is never selected.
        overlay->activate("删除服务器");
        QCOMPARE(overlay->selectedTitle(), QStringLiteral("成员"));
        QVERIFY(topDialog<DeleteChannelDialog>());
    }

    void menuFollowsThePowersWithoutChangingThePage() {
        grant({"edit_role"});
        QPointer overlay = open("server");
        QCOMPARE(overlay->visibleEntryTitles(), (QStringList{"角色权限", "成员", "邀请链接", "删除服务器"}));
        QVERIFY(!overlay->menuEntry("服务器基本设置")->isVisible());
        grant({"edit_channel"});
        QCOMPARE(overlay->visibleEntryTitles(), (QStringList{"服务器基本设置", "成员", "邀请链接", "删除服务器"}));
        QVERIFY(overlay->menuEntry("服务器基本设置")->isVisible());
        QVERIFY(!overlay->menuEntry("角色权限")->isVisible());
        QCOMPARE(overlay->selectedTitle(), QStringLiteral("角色权限"));
    }

    void serverDeletionClosesItsOwnOverlayAndDialogOnly() {
        RecordingToasts toasts;
        ExtraNavigator navigator;
        grant({"edit_channel"});
        fx.server.setReply("POST", "/channel/deleteChannel/S1", FakeReply::ok());
        // Something unrelated sits under the overlay and another dialog opens above the deletion dialog.
        QPointer below = showConfirmDialog(kit->window.get(), "下面", "与删除无关");
        QPointer overlay = open("server");
        overlay->activate("删除服务器");
        QPointer dialog = topDialog<DeleteChannelDialog>();
        QVERIFY(dialog);
        dialog->nameField()->setText("柯沃开黑官方");
        QPointer above = showConfirmDialog(kit->window.get(), "上面", "与删除无关");
        dialog->confirm();
        QTRY_VERIFY(!overlay);
        QTRY_VERIFY(!dialog);
        QVERIFY(above && !above->isClosing());
        QVERIFY(below && !below->isClosing());
        QCOMPARE(toasts.texts(ToastType::success), QStringList{"服务器已删除"});
        QCOMPARE(navigator.paths, QStringList{"/friend/friend-info/online"});
        QTRY_VERIFY(fx.server.requestCount("/channel/getChannelList") >= 1);
    }

    void failedServerDeletionLeavesEverythingOpen() {
        RecordingToasts toasts;
        ExtraNavigator navigator;
        grant({"edit_channel"});
        fx.server.setReply("POST", "/channel/deleteChannel/S1", FakeReply::fail(500, "删除失败"));
        QPointer overlay = open("server");
        overlay->activate("删除服务器");
        QPointer dialog = topDialog<DeleteChannelDialog>();
        dialog->nameField()->setText("柯沃开黑官方");
        dialog->confirm();
        QTRY_VERIFY(!dialog->isDeleting());
        QVERIFY(!dialog->isClosing());
        QVERIFY(overlay && !overlay->isClosing());
        QVERIFY(navigator.paths.isEmpty());
        QVERIFY(toasts.texts(ToastType::success).isEmpty());
    }

    void groupAndChannelDeletion_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("overlayCloses");
        QTest::addColumn<bool>("confirmationCloses");
        QTest::addColumn<QString>("toast");

        QTest::newRow("group deleted") << "group" << true << "确定要删除分组\"闲聊\"吗？该分组下的所有频道也会被删除。"
                                       << true << true << "分组删除成功";
        QTest::newRow("group failed") << "group" << false << "确定要删除分组\"闲聊\"吗？该分组下的所有频道也会被删除。"
                                      << false << false << "";
        QTest::newRow("channel deleted") << "channel" << true << "确定要删除频道\"大厅\"吗？此操作不可撤销。" << true
                                         << true << "频道删除成功";
        QTest::newRow("channel failed") << "channel" << false << "确定要删除频道\"大厅\"吗？此操作不可撤销。" << false
                                        << true << "删除失败: 不能删除";
    }
    void groupAndChannelDeletion() {
        QFETCH(QString, kind);
        QFETCH(bool, succeeds);
        QFETCH(QString, question);
        QFETCH(bool, overlayCloses);
        QFETCH(bool, confirmationCloses);
        QFETCH(QString, toast);
        RecordingToasts toasts;
        grant({"delete_channel"});
        const QString path = kind == "group" ? "/channelSonGroup/deleteGroup" : "/channelSon/deleteChannelSon";
        fx.server.setReply("POST", path, succeeds ? FakeReply::ok("C9") : FakeReply::fail(500, "不能删除"));
        QList<std::optional<QString>> deleted;
        QPointer overlay = open(kind, [&deleted](std::optional<QString> next) { deleted.append(next); });
        QPointer below = showConfirmDialog(kit->window.get(), "上面", "与删除无关");
        overlay->activate(kind == "group" ? "删除分组" : "删除频道");
        QPointer confirmation = topDialog<ConfirmDialog>();
        QVERIFY(confirmation && confirmation != below);
        QCOMPARE(confirmation->contentLabel()->text(), question);
        confirmation->confirm();
        QTRY_VERIFY(fx.server.requestCount(path) == 1);
        QTRY_COMPARE(!confirmation || confirmation->isClosing(), confirmationCloses);
        QTRY_VERIFY(!confirmation || confirmation->isClosing() || !confirmation->isBusy());
        QCOMPARE(!overlay || overlay->isClosing(), overlayCloses);
        QVERIFY(below && !below->isClosing());
        QCOMPARE(deleted, succeeds ? QList<std::optional<QString>>{QString("C9")} : QList<std::optional<QString>>{});
        if (!toast.isEmpty())
            QCOMPARE(toasts.texts(succeeds ? ToastType::success : ToastType::error), QStringList{toast});
        const auto body = fx.server.lastRequest(path)->json().toObject();
        QCOMPARE(body.value("channelId").toString(), QStringLiteral("S1"));
        QCOMPARE(body.value(kind == "group" ? "channelSonGroupId" : "channelSonId").toString(),
                 kind == "group" ? QStringLiteral("G1") : QStringLiteral("C1"));
    }

    void closeButtonAndDimmedAreaCloseTheOverlay_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("close button") << true;
        QTest::newRow("dimmed area") << false;
    }
    void closeButtonAndDimmedAreaCloseTheOverlay() {
        QFETCH(bool, byButton);
        grant({"edit_role"});
        QPointer overlay = open("server");
        QTRY_VERIFY(overlay->isVisible());
        // A click inside the panel keeps it open.
        QTest::mouseClick(overlay->panel(), Qt::LeftButton, {}, overlay->panelRect().center());
        QVERIFY(!overlay->isClosing());
        if (byButton)
            overlay->closeButton()->click();
        else
            QTest::mouseClick(overlay->panel()->childAt(QPoint(5, 5)), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(overlay->isClosing());
        QTRY_VERIFY(!overlay);
    }

    void factoryOpensTheThreeOverlays() {
        grant({"edit_channel"});
        const ChannelSettingsOpeners openers = makeChannelSettingsOpeners(fx.app.channels());
        openers.server(kit->window.get(), "S1", "柯沃开黑官方", "10001");
        QVERIFY(topDialog<ChannelSettingsOverlay>());
        openers.group(kit->window.get(), "G1", "闲聊", "S1", {});
        QVERIFY(topDialog<GroupSettingsDialog>());
        openers.channel(kit->window.get(), "S1", "大厅", "C1", {});
        QVERIFY(topDialog<GroupChannelSettingsDialog>());
    }
};

KIVO_TEST(TestSettingsOverlays)
#include "test_settings_overlays.moc"
