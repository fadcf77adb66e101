#include "api/friend/friend_ask_api.h"

#include "api/friend/friend_reply.h"
#include "services/api_service.h"

namespace kivo {

FriendAskApi::FriendAskApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<FriendAsk>> FriendAskApi::askList(QString path) {
    auto call = m_api.get(path);
    const QJsonValue body = co_await call;
    co_return friend_reply::listOrEmpty<FriendAsk>(body, QStringLiteral("好友申请"), &FriendAsk::fromJson);
}

QCoro::Task<QList<FriendAsk>> FriendAskApi::getBeAskList() { return askList(QStringLiteral("/friendAsk/beAskList")); }

QCoro::Task<QList<FriendAsk>> FriendAskApi::getMyAskList() { return askList(QStringLiteral("/friendAsk/myAskList")); }

QCoro::Task<void> FriendAskApi::sendFriendRequest(QString userIdTo, QString content) {
    const QJsonObject body{{QStringLiteral("userIdTo"), userIdTo}, {QStringLiteral("content"), content}};
    auto call = m_api.post(QStringLiteral("/friendAsk/friendRequest"), body);
    co_await call;
}

QCoro::Task<bool> FriendAskApi::acceptOrRefuse(QString id, QString state) {
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("state"), state}};
    auto call = m_api.post(QStringLiteral("/friendAsk/acceptOrRefuse"), body);
    const QJsonValue reply = co_await call;
    co_return !(reply.isBool() && !reply.toBool());
}

} // namespace kivo
