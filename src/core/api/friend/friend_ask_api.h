#pragma once

#include "models/friend_ask.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/friendAsk/": friend requests. Failures are ApiService's.
class FriendAskApi {
public:
    explicit FriendAskApi(ApiService &api);

    // Requests made to the member; an empty list for a reply that is no list.
    QCoro::Task<QList<FriendAsk>> getBeAskList();
    // Requests the member made; same rule.
    QCoro::Task<QList<FriendAsk>> getMyAskList();
    QCoro::Task<void> sendFriendRequest(QString userIdTo, QString content);
    // state: "ok" accepts, "refuse" refuses. False only for a reply body that is false.
    QCoro::Task<bool> acceptOrRefuse(QString id, QString state);

private:
    QCoro::Task<QList<FriendAsk>> askList(QString path);

    ApiService &m_api;
};

} // namespace kivo
