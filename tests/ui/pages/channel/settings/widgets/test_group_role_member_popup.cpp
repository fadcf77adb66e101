#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "controls/app_text_field.h"
#include "pages/channel/settings/widgets/group_role_member_popup.h"
#include "pages/channel/settings/widgets/hoverable_member_item.h"
#include "pages/channel/settings/widgets/role_item.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kGroupPath = QStringLiteral("/channelSonGroupPermissions/getRolesUsers");
const QString kChannelPath = QStringLiteral("/channelSonPermissions/getRolesUsers");

QJsonObject member(const QString &id) {
    return {{"id", id}, {"userId", "u" + id}, {"nickname", "成员" + id}, {"nicknameCode", id}, {"headPortrait", ""}};
}

// `total` members in pages of the asked size; the keyword picks members whose id contains it; one
// delayed keyword answers late.
FakeHandler pages(int total, QString slowKeyword = {}) {
    return [total, slowKeyword](const RecordedRequest &request) {
        const QString keyword = request.query.queryItemValue("keyword", QUrl::FullyDecoded);
        const int page = request.query.queryItemValue("currentPage").toInt();
        const int size = request.query.queryItemValue("pageSize").toInt();
        QJsonArray list;
        for (int i = (page - 1) * size; i < std::min(total, page * size); ++i)
            list.append(member(keyword + QString::number(i)));
        const QJsonObject body{{"list", list},
                               {"isNested", page * size < total},
                               {"totalCount", total},
                               {"totalPages", (total + size - 1) / size},
                               {"roleList", QJsonArray{QJsonObject{{"id", "r" + keyword}, {"roleName", "角色"}}}}};
        const FakeReply reply = FakeReply::ok(body);
        return !slowKeyword.isEmpty() && keyword == slowKeyword ? reply.withDelay(150) : reply;
    };
}

} // namespace

class TestGroupRoleMemberPopup : public QObject, ApiTestBed {
    Q_OBJECT

    std::optional<ChannelRole> pickedRole;
    std::optional<ChannelSonRoleUser> pickedMember;

    std::unique_ptr<GroupRoleMemberPopup> open(const QString &type = GroupRoleMemberPopup::kGroupType) {
        auto popup = std::make_unique<GroupRoleMemberPopup>(
            *api, nullptr, "t1", type, [this](std::optional<ChannelRole> role, std::optional<ChannelSonRoleUser> m) {
                pickedRole = role;
                pickedMember = m;
            });
        popup->resize(220, GroupRoleMemberPopup::kHeight);
        popup->show();
        [&] { QTRY_VERIFY(!popup->isLoading()); }();
        return popup;
    }

private slots:
    void init() {
        QVERIFY(startApi());
        pickedRole.reset();
        pickedMember.reset();
    }
    void cleanup() { stopApi(); }

    void firstPageShowsRolesAndMembers_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("idParameter");
        QTest::newRow("group") << GroupRoleMemberPopup::kGroupType << kGroupPath << "channelSonGroupId";
        QTest::newRow("channel") << GroupRoleMemberPopup::kChannelType << kChannelPath << "channelSonId";
    }
    void firstPageShowsRolesAndMembers() {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QFETCH(QString, idParameter);
        server->setHandler("GET", path, pages(3));
        auto popup = open(type);
        const QUrlQuery query = server->lastRequest(path)->query;
        QCOMPARE(query.queryItemValue(idParameter), QString("t1"));
        QCOMPARE(query.queryItemValue("pageSize"), QString("20"));
        QVERIFY(!query.hasQueryItem("keyword"));
        QCOMPARE(popup->roleRows().size(), 1);
        QCOMPARE(popup->memberRows().size(), 3);
        QVERIFY(popup->rolesHeader()->isVisible() && popup->membersHeader()->isVisible());
        QVERIFY(!popup->clearButton()->isVisible());

        QTest::mouseClick(popup->memberRows()[1], Qt::LeftButton);
        QCOMPARE(pickedMember->id, QString("1"));
        QVERIFY(!pickedRole);
        QTest::mouseClick(popup->roleRows()[0], Qt::LeftButton);
        QCOMPARE(*pickedRole->id, QString("r"));
        QVERIFY(!pickedMember);
    }

    void emptyAndFailedReplies() {
        server->setReply("GET", kGroupPath, FakeReply::ok(false));
        auto popup = open();
        QVERIFY(popup->list()->isVisible());
        QVERIFY(!popup->rolesHeader()->isVisible() && !popup->membersHeader()->isVisible());
        server->setReply("GET", kGroupPath, FakeReply::fail(500, "繁忙"));
        popup->searchField()->setText("x");
        QTRY_VERIFY(popup->errorLabel()->isVisible());
        QCOMPARE(popup->errorLabel()->text(), QString("加载失败: 繁忙"));
        // Clearing searches again from page 1.
        server->setHandler("GET", kGroupPath, pages(2));
        QTest::mouseClick(popup->clearButton(), Qt::LeftButton);
        QTRY_COMPARE(popup->memberRows().size(), 2);
        QVERIFY(!popup->errorLabel()->isVisible());
        QCOMPARE(popup->keyword(), QString());
    }

    void scrollingToTheEndLoadsTheNextPage() {
        server->setHandler("GET", kGroupPath, pages(30));
        auto popup = open();
        QVERIFY(popup->hasMore());
        QScrollBar *bar = popup->list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > GroupRoleMemberPopup::kEndSlack);
        bar->setValue(bar->maximum() - GroupRoleMemberPopup::kEndSlack - 1);
        QCOMPARE(server->requestCount(kGroupPath), 1);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(popup->members().size(), 30);
        QCOMPARE(server->lastRequest(kGroupPath)->query.queryItemValue("currentPage"), QString("2"));
        QCOMPARE(popup->roles().size(), 1); // roles come from the first page only
        QVERIFY(!popup->hasMore());
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCOMPARE(server->requestCount(kGroupPath), 2);
    }

    void closingWhileAPageLoadsIsSafe() {
        server->setReply("GET", kGroupPath, FakeReply::ok(false).withDelay(50));
        auto popup = std::make_unique<GroupRoleMemberPopup>(*api, nullptr, "t1", GroupRoleMemberPopup::kGroupType,
                                                            [](auto, auto) {});
        QTRY_COMPARE(server->requestCount(kGroupPath), 1);
        popup.reset();
        server->setReply("GET", "/probe", FakeReply::ok().withDelay(100));
        await(api->get("/probe"));
    }

    void onlyTheLatestSearchApplies() {
        server->setHandler("GET", kGroupPath, pages(1, "a"));
        auto popup = open();
        QTest::keyClicks(popup->searchField(), " a");
        QTest::keyClick(popup->searchField(), 'b');
        QTRY_COMPARE(server->requestCount(kGroupPath), 1 + 3);
        QCOMPARE(popup->keyword(), QString("ab"));
        QTRY_COMPARE(popup->members().size(), 1);
        QCOMPARE(popup->members().first().id, QString("ab0"));
        // The slow reply to " a" arrives later and is dropped.
        server->setReply("GET", "/probe", FakeReply::ok().withDelay(300));
        await(api->get("/probe"));
        QCOMPARE(popup->members().first().id, QString("ab0"));
        QCOMPARE(popup->roles().first().id, QString("rab"));
    }
};

KIVO_TEST(TestGroupRoleMemberPopup)
#include "test_group_role_member_popup.moc"
