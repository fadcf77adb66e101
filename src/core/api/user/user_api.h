#pragma once

#include "models/pagination.h"
#include "models/user.h"
#include "models/user/user_info_response.h"
#include "models/user/user_search_result.h"
#include "models/user/user_son_user.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// The account endpoints. Built where it is used; failures are ApiService's (toast, then rethrown).
// A reply of the wrong shape fails with JsonError and no toast.
class UserApi {
public:
    explicit UserApi(ApiService &api);

    // The sign-in payload {"user", "token"}.
    QCoro::Task<QJsonObject> pwdLogin(QString phone, QString password);
    QCoro::Task<QJsonObject> smsLogin(QString phone, QString code, std::optional<QString> inviteCode = std::nullopt);
    QCoro::Task<void> logout();
    QCoro::Task<User> getCurrentUserInfo();
    // Sends every field, empty ones included. Any reply but null or false is a success.
    QCoro::Task<QJsonValue> saveInfo(QString nickname, QString headPortrait, QString background,
                                     QString introduction = {}, QStringList userBadgeIds = {});
    QCoro::Task<void> updatePassword(QString password, QString confirmPassword, QString code);
    QCoro::Task<void> logOff(QString password);
    QCoro::Task<QList<UserSearchResult>> searchUser(QString searchText);
    QCoro::Task<PaginationResult<UserSonUser>> getSonUsers(PaginationParams page);
    // {"inviteCode", "rebate"}; {"inviteCode": "", "rebate": "0.00"} when the server has none.
    QCoro::Task<QJsonObject> getInviteInfo();
    // {"userInfo", "badgeList"}; {"userInfo": {}, "badgeList": []} when the server has none.
    QCoro::Task<QJsonObject> getInfoBySetting();
    QCoro::Task<UserInfoResponse> getUserInfo(QString userId, std::optional<QString> channelId = std::nullopt);

private:
    ApiService &m_api;
};

} // namespace kivo
