#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "kit/kit_fixture.h"
#include "ui/pages/channel/channel_page_fixture.h"

#include "images/image_loader.h"
#include "pages/channel/widgets/member_list.h"
#include "pages/user/widgets/user_profile_card.h"
#include "popups/popup_overlay.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>

using namespace kivo;
using namespace kivo::test;

namespace {

// "id:online:role,role" members.
QList<ChannelUser> members(const QStringList &specs) {
    QList<ChannelUser> users;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(':');
        ChannelUser user;
        user.id = parts[0];
        user.user.id = parts[0];
        user.online = parts[1] == "on";
        for (const QString &role : parts.value(2).split(',', Qt::SkipEmptyParts)) {
            ChannelUserRole held;
            held.id = user.id + role;
            held.roleId = role;
            held.channelRole.id = role;
            user.channelUserRoles.append(held);
        }
        users.append(user);
    }
    return users;
}

QList<ChannelRole> roles(const QStringList &ids) {
    QList<ChannelRole> list;
    for (const QString &id : ids) {
        ChannelRole role;
        role.id = id;
        role.roleName = id.toUpper();
        list.append(role);
    }
    return list;
}

// "title:member,member|..." of the grouped column.
QString describe(const QList<MemberList::Group> &groups) {
    QStringList out;
    for (const auto &group : groups) {
        QStringList ids;
        for (const auto &member : group.members)
            ids.append(member.id);
        out.append(group.title + ":" + ids.join(','));
    }
    return out.join('|');
}

QJsonObject memberJson(const QString &server, int index) {
    return {{"id", QStringLiteral("%1-m%2").arg(server).arg(index)},
            {"isCreate", index == 1},
            {"user", QJsonObject{{"id", QString::number(index)},
                                 {"nickname", QStringLiteral("成员%1").arg(index)},
                                 {"headPortrait", ""}}},
            {"channelUserRoles", QJsonArray()},
            {"online", true}};
}

FakeReply memberPage(const QString &server, int page, int totalPages, int count = 50) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(memberJson(server, (page - 1) * 50 + i + 1));
    return FakeReply::ok(QJsonObject{
        {"list", list}, {"isNested", page < totalPages}, {"totalCount", totalPages * 50}, {"totalPages", totalPages}});
}

} // namespace

class TestMemberList : public QObject, ApiTestBed {
    Q_OBJECT

    ImageLoader images;

    void serveMembers(const QString &server, int totalPages, int delayOfPage2 = 0) {
        server_->setHandler("GET", "/channelUser/getChannelUser",
                            [this, totalPages, delayOfPage2, server](const RecordedRequest &request) {
                                const QString asked = request.query.queryItemValue("channelId");
                                const int page = request.query.queryItemValue("currentPage").toInt();
                                const FakeReply reply = memberPage(asked, page, asked == server ? totalPages : 1);
                                return page == 2 && delayOfPage2 ? reply.withDelay(delayOfPage2) : reply;
                            });
    }
    FakeApiServer *server_ = nullptr;

private slots:
    void init() {
        QVERIFY(startApi());
        server_ = server.get();
        server->setReply("GET", "/channelRole/getChannelRoles/*", FakeReply::ok(QJsonArray()));
    }
    void cleanup() { stopApi(); }

    void grouping_data() {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QStringList>("roleIds");
        QTest::addColumn<QString>("column");
        QTest::newRow("online with two listed roles counts under each and online")
            << QStringList{"a:on:r1,r2"} << QStringList{"r1", "r2"} << "R1:a|R2:a|在线:a";
        QTest::newRow("unlisted role only online") << QStringList{"a:on:x"} << QStringList{"r1"} << "在线:a";
        QTest::newRow("offline with roles only offline") << QStringList{"a:off:r1"} << QStringList{"r1"} << "离线:a";
        QTest::newRow("no roles: only online and offline")
            << QStringList{"a:on:r1", "b:off"} << QStringList{} << "在线:a|离线:b";
        QTest::newRow("role order, member order") << QStringList{"a:on:r2", "b:on:r1,r2", "c:off:r1"}
                                                  << QStringList{"r1", "r2"} << "R1:b|R2:a,b|在线:a,b|离线:c";
        QTest::newRow("nobody") << QStringList{} << QStringList{"r1"} << "";
    }
    void grouping() {
        QFETCH(QStringList, users);
        QFETCH(QStringList, roleIds);
        QFETCH(QString, column);
        QCOMPARE(describe(MemberList::groupUsers(members(users), roles(roleIds))), column);
    }

    // The next page is asked for only once the offset reaches 90 % of the extent; the spinner shows
    // while pages remain.
    void pagesAtNinetyPercent() {
        serveMembers("s1", 3);
        KitWindow kit;
        auto *list = new MemberList("s1", *api, &images, {}, kit.window.get());
        list->resize(MemberList::kWidth, 400);
        list->show();
        QTRY_COMPARE(list->users().size(), 50);
        QVERIFY(!list->showsSkeleton());
        QVERIFY(list->rowKeys().contains("more"));
        QScrollBar *bar = list->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(int(bar->maximum() * 0.85));
        QCoreApplication::processEvents();
        QCOMPARE(server->requestCount("/channelUser/getChannelUser"), 1);
        bar->setValue(int(std::ceil(bar->maximum() * 0.9)));
        QTRY_COMPARE(list->users().size(), 100);
        QCOMPARE(server->lastRequest("/channelUser/getChannelUser")->query.queryItemValue("currentPage"),
                 QStringLiteral("2"));
        QVERIFY(list->hasMore());
        QCOMPARE(list->rowKeys().first(), QStringLiteral("h:online"));
        QCOMPARE(list->rowKeys().size(), 1 + 100 + 1);
    }

    void lastPageEndsTheSpinner_data() {
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<int>("count");
        QTest::newRow("one page") << 1 << 3;
        QTest::newRow("no pages") << 0 << 0;
    }
    void lastPageEndsTheSpinner() {
        QFETCH(int, totalPages);
        QFETCH(int, count);
        server->setReply("GET", "/channelUser/getChannelUser", memberPage("s1", 1, totalPages, count));
        KitWindow kit;
        auto *list = new MemberList("s1", *api, &images, {}, kit.window.get());
        list->show();
        QTRY_VERIFY(!list->showsSkeleton());
        QVERIFY(!list->hasMore());
        QVERIFY(!list->rowKeys().contains("more"));
        QCOMPARE(list->users().size(), count);
    }

    // Another server while page 2 loads: its reply is dropped and the new server starts at page 1.
    void staleGenerationIsDropped() {
        serveMembers("s1", 3, 300);
        ReplyCounter replies(api->network());
        KitWindow kit;
        auto *list = new MemberList("s1", *api, &images, {}, kit.window.get());
        list->resize(MemberList::kWidth, 400);
        list->show();
        QTRY_COMPARE(list->users().size(), 50);
        QScrollBar *bar = list->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(server->requestCount("/channelUser/getChannelUser"), 2);
        list->setChannelId("s2");
        QVERIFY(list->showsSkeleton());
        QTRY_COMPARE(replies.counts.value("/channelUser/getChannelUser"), 3);
        QCoreApplication::processEvents();
        QCOMPARE(list->users().size(), 50);
        QVERIFY(list->users().first().id.startsWith("s2-"));
        QCOMPARE(list->currentPage(), 2);
        QVERIFY(!list->hasMore());
    }

    // A tap on a row opens the member's card beside it, a second tap closes it; the owner has a star.
    void rowOpensTheProfileCard() {
        server->setReply("GET", "/channelUser/getChannelUser", memberPage("s1", 1, 1, 2));
        const QJsonObject profile{{"userInfo", QJsonObject{{"id", "1"}, {"nickname", QStringLiteral("成员1")}}},
                                  {"badgeList", QJsonArray()},
                                  {"channelRoles", QJsonArray()}};
        server->setReply("GET", "/user/getInfoByUserId", FakeReply::ok(profile));
        KitWindow kit;
        auto *list = new MemberList("s1", *api, &images, {}, kit.window.get());
        list->resize(MemberList::kWidth, 400);
        list->show();
        QTRY_VERIFY(list->row("m:online:s1-m1"));
        auto *entry = qobject_cast<PopupOverlay *>(list->row("m:online:s1-m1"));
        QVERIFY(entry);
        QVERIFY(entry->findChild<QWidget *>("ownerStar")->isVisibleTo(entry));
        QVERIFY(!qobject_cast<PopupOverlay *>(list->row("m:online:s1-m2"))
                     ->findChild<QWidget *>("ownerStar")
                     ->isVisibleTo(entry));
        QTest::mouseClick(entry->anchor(), Qt::LeftButton);
        QTRY_VERIFY(entry->card());
        auto *card = entry->card()->findChild<UserProfileCard *>();
        QVERIFY(card);
        // Its body is built once it shows, from the member's profile.
        QTRY_VERIFY(card->isVisible() && card->nicknameLabel());
        QCOMPARE(card->nicknameLabel()->text(), QStringLiteral("成员1"));
        entry->controller()->hideOverlay();
        QTRY_VERIFY(!entry->card());
    }

    void failedFirstPageKeepsThePlaceholder() {
        server->setReply("GET", "/channelUser/getChannelUser", FakeReply::fail(500, QStringLiteral("服务器错误")));
        KitWindow kit;
        auto *list = new MemberList("s1", *api, &images, {}, kit.window.get());
        QTRY_COMPARE(toasts->texts(ToastType::error).size(), 1);
        QTRY_VERIFY(!list->isLoading());
        QVERIFY(list->showsSkeleton());
        QCOMPARE(list->currentPage(), 1);
    }
};

KIVO_TEST(TestMemberList)
#include "test_member_list.moc"
