#include "test_registry.h"

#include "models/channel/channel_permission.h"
#include "pages/channel/settings/settings_menu.h"

#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {

std::optional<ChannelPermission> powers(const QStringList &serverKeys, const QStringList &channelKeys = {}) {
    if (serverKeys == QStringList{"none"})
        return std::nullopt;
    QJsonObject server;
    for (const auto &key : {"edit_channel", "edit_role", "delete_channel", "repeal_invite"})
        server.insert(key, serverKeys.contains(key));
    QJsonObject son;
    for (const auto &key : channelKeys)
        son.insert(key, true);
    return ChannelPermission::fromJson(
        QJsonObject{{"channelPowers", server}, {"channelSonPowers", QJsonObject{{"c1", son}}}});
}

QList<SettingsMenuGroup> menuOf(const QString &kind) {
    if (kind == "server")
        return SettingsMenus::server();
    return kind == "group" ? SettingsMenus::group() : SettingsMenus::channel();
}

} // namespace

class TestSettingsMenu : public QObject {
    Q_OBJECT

private slots:
    void visibleEntriesFollowPowersAndCreator_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("serverPowers"); // {"none"}: no record loaded
        QTest::addColumn<QStringList>("channelPowers");
        QTest::addColumn<QString>("userId"); // empty: not in memory
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("shownGroupTitles");
        QTest::addColumn<QString>("firstPage");

        const QString creator = "u1";
        QTest::newRow("server, every power, member")
            << "server" << QStringList{"edit_channel", "edit_role"} << QStringList{} << "u2"
            << QStringList{"服务器基本设置", "角色权限", "成员", "邀请链接"} << QStringList{"基本设置", "成员管理"}
            << "服务器基本设置";
        QTest::newRow("server, edit_role only")
            << "server" << QStringList{"edit_role"} << QStringList{} << "u2"
            << QStringList{"角色权限", "成员", "邀请链接"} << QStringList{"基本设置", "成员管理"} << "角色权限";
        QTest::newRow("server, repeal_invite only, creator")
            << "server" << QStringList{"repeal_invite"} << QStringList{} << creator
            << QStringList{"成员", "邀请链接", "删除服务器"} << QStringList{"成员管理"} << "成员";
        QTest::newRow("server, no record, creator")
            << "server" << QStringList{"none"} << QStringList{} << creator
            << QStringList{"成员", "邀请链接", "删除服务器"} << QStringList{"成员管理"} << "成员";
        QTest::newRow("server, creator not in memory") << "server" << QStringList{"edit_channel"} << QStringList{} << ""
                                                       << QStringList{"服务器基本设置", "成员", "邀请链接"}
                                                       << QStringList{"基本设置", "成员管理"} << "服务器基本设置";
        QTest::newRow("group, delete_channel only") << "group" << QStringList{"delete_channel"} << QStringList{} << "u2"
                                                    << QStringList{"删除分组"} << QStringList{} << "";
        QTest::newRow("group, no record")
            << "group" << QStringList{"none"} << QStringList{} << creator << QStringList{} << QStringList{} << "";
        QTest::newRow("group, edit_role and delete_channel")
            << "group" << QStringList{"edit_role", "delete_channel"} << QStringList{} << "u2"
            << QStringList{"分组权限", "删除分组"} << QStringList{"基本设置"} << "分组权限";
        QTest::newRow("channel, powers on one channel only")
            << "channel" << QStringList{} << QStringList{"edit_channel", "edit_role", "delete_channel"} << "u2"
            << QStringList{} << QStringList{} << "";
        QTest::newRow("channel, edit_channel and delete_channel")
            << "channel" << QStringList{"edit_channel", "delete_channel"} << QStringList{} << "u2"
            << QStringList{"频道基本设置", "删除频道"} << QStringList{"基本设置"} << "频道基本设置";
    }
    void visibleEntriesFollowPowersAndCreator() {
        QFETCH(QString, kind);
        QFETCH(QStringList, serverPowers);
        QFETCH(QStringList, channelPowers);
        QFETCH(QString, userId);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, shownGroupTitles);
        QFETCH(QString, firstPage);

        const auto permission = powers(serverPowers, channelPowers);
        const SettingsViewer viewer{&permission, userId.isEmpty() ? std::nullopt : std::optional<QString>(userId),
                                    QStringLiteral("u1")};
        QStringList titles;
        QStringList groups;
        for (const auto &group : visibleMenu(menuOf(kind), viewer)) {
            QVERIFY(!group.entries.isEmpty());
            if (group.showTitle)
                groups.append(group.title);
            for (const auto &entry : group.entries)
                titles.append(entry.title);
        }
        QCOMPARE(titles, entries);
        QCOMPARE(groups, shownGroupTitles);
        QCOMPARE(firstPageTitle(menuOf(kind), viewer), firstPage);
    }
};

KIVO_TEST(TestSettingsMenu)
#include "test_settings_menu.moc"
