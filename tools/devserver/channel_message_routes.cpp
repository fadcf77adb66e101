#include "channel_demo_data.h"
#include "dev_clock.h"
#include "dev_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QUrlQuery>
#include <memory>

using kivo::dev::serverNow;
using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

QString delta(const QString &text) {
    const QJsonArray operations{QJsonObject{{"insert", text + "\n"}}};
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

QJsonObject record(const QString &id, const QString &channelSonId, const QString &text, const QJsonObject &user,
                   const QDateTime &time) {
    return {{"id", id},
            {"channelSonId", channelSonId},
            {"type", "text"},
            {"content", delta(text)},
            {"userId", user.value("id")},
            {"userNickname", user.value("nickname")},
            {"userHeadPortrait", user.value("headPortrait").toString()},
            {"createTime", time.toString(Qt::ISODate)},
            {"user", QJsonObject{{"id", user.value("id")},
                                 {"nickname", user.value("nickname")},
                                 {"headPortrait", user.value("headPortrait").toString()}}}};
}

} // namespace

// Channel messages, newest first per channel; "大厅" holds enough of them to page.
KIVO_DEV_ROUTES(channel_message) {
    auto history = std::make_shared<QMap<QString, QJsonArray>>();
    auto nextId = std::make_shared<int>(70001);
    const QJsonObject host{{"id", "10002"}, {"nickname", QStringLiteral("夜猫队长")}, {"headPortrait", ""}};
    const QJsonObject guest{{"id", "19001"}, {"nickname", QStringLiteral("开黑伙伴1")}, {"headPortrait", ""}};
    const QDateTime start = serverNow().addDays(-1);
    const auto add = [&](const QString &channel, const QString &text, const QJsonObject &user, int minutes) {
        (*history)[channel].prepend(
            record(QString::number((*nextId)++), channel, text, user, start.addSecs(qint64(minutes) * 60)));
    };
    add("30001", QStringLiteral("欢迎来到柯沃开黑官方服务器！"), host, 0);
    add("30001", QStringLiteral("发言前请先阅读公告，文明开黑。"), host, 1);
    for (int i = 0; i < 70; ++i)
        add("30002", QStringLiteral("大厅消息 %1：今晚有人一起开黑吗？").arg(i + 1), i % 2 ? host : guest, 10 + i);
    add("30011", QStringLiteral("找两个队友一起生存模式"), guest, 30);
    add("30031", QStringLiteral("新手请先看置顶的攻略。"), host, 5);

    context.server.setHandler(
        "GET", "/channelSonRecord/getChannelRecord",
        context.signedIn([history](const RecordedRequest &request, const QString &) {
            const QUrlQuery &query = request.query;
            const QJsonArray all = history->value(query.queryItemValue("subChannel"));
            const int page = qMax(1, query.queryItemValue("currentPage").toInt());
            const int size = qBound(1, query.queryItemValue("pageSize").toInt(), 100);
            const int pages = int((all.size() + size - 1) / size);
            QJsonArray list;
            for (qsizetype i = qsizetype(page - 1) * size; i < qMin<qsizetype>(all.size(), page * size); ++i)
                list.append(all.at(i));
            return FakeReply::ok(QJsonObject{
                {"list", list}, {"isNested", page < pages}, {"totalCount", all.size()}, {"totalPages", pages}});
        }));
    context.server.setHandler(
        "POST", "/channelSonRecord/sendByChannel",
        context.signedIn([&context, history, nextId](const RecordedRequest &request, const QString &userId) {
            const QJsonObject body = request.json().toObject();
            const QString channel = body.value("channelSonId").toString();
            if (channel.isEmpty() || body.value("content").toString().isEmpty())
                return FakeReply::fail(500, QStringLiteral("消息不能为空"));
            const QJsonObject user = context.users.value(userId);
            QJsonObject stored = record(QString::number((*nextId)++), channel, QString(), user, serverNow());
            stored.insert("content", body.value("content"));
            stored.insert("type", body.value("type").toString("text"));
            (*history)[channel].prepend(stored);
            return FakeReply::ok(stored);
        }));
}
