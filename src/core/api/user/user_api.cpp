#include "api/user/user_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonArray>

namespace kivo {

namespace {
const QString kLoginReply = QStringLiteral("登录");
const QString kUserReply = QStringLiteral("用户信息");
const QString kSearchReply = QStringLiteral("用户搜索");
const QString kSonUsersReply = QStringLiteral("下级用户");
const QString kProfileReply = QStringLiteral("用户资料");

QJsonObject requireObject(const QJsonValue &value, const QString &what) {
    if (!value.isObject())
        throw PayloadError(QStringLiteral("%1的响应格式错误").arg(what));
    return value.toObject();
}

bool given(const std::optional<QString> &value) { return value && !value->isEmpty(); }
} // namespace

UserApi::UserApi(ApiService &api) : m_api(api) {}

QCoro::Task<QJsonObject> UserApi::pwdLogin(QString phone, QString password) {
    const QJsonObject request{{QStringLiteral("phone"), phone}, {QStringLiteral("password"), password}};
    auto call = m_api.post(QStringLiteral("/user/pwdLogin"), request);
    const auto body = co_await call;
    co_return requireObject(body, kLoginReply);
}

QCoro::Task<QJsonObject> UserApi::smsLogin(QString phone, QString code, std::optional<QString> inviteCode) {
    QJsonObject request{{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}};
    if (given(inviteCode))
        request.insert(QStringLiteral("inviteCode"), *inviteCode);
    auto call = m_api.post(QStringLiteral("/user/smsLogin"), request);
    const auto body = co_await call;
    co_return requireObject(body, kLoginReply);
}

QCoro::Task<void> UserApi::logout() {
    auto call = m_api.post(QStringLiteral("/user/logout"), QJsonObject());
    co_await call;
}

QCoro::Task<User> UserApi::getCurrentUserInfo() {
    auto call = m_api.get(QStringLiteral("/user/getInfo"));
    const auto body = co_await call;
    co_return User::fromJson(requireObject(body, kUserReply));
}

QCoro::Task<QJsonValue> UserApi::saveInfo(QString nickname, QString headPortrait, QString background,
                                          QString introduction, QStringList userBadgeIds) {
    QJsonObject request{{QStringLiteral("nickname"), nickname},
                        {QStringLiteral("headPortrait"), headPortrait},
                        {QStringLiteral("background"), background}};
    // Both are sent even when empty: a missing key keeps the server's old values, so a cleared
    // introduction or badge list would never be saved.
    request.insert(QStringLiteral("introduction"), introduction);
    request.insert(QStringLiteral("userBadgeIds"), QJsonArray::fromStringList(userBadgeIds));
    auto call = m_api.post(QStringLiteral("/user/saveInfo"), request);
    co_return co_await call;
}

QCoro::Task<void> UserApi::updatePassword(QString password, QString confirmPassword, QString code) {
    const QJsonObject request{{QStringLiteral("password"), password},
                              {QStringLiteral("confirmPassword"), confirmPassword},
                              {QStringLiteral("code"), code}};
    auto call = m_api.post(QStringLiteral("/user/updatePassword"), request);
    co_await call;
}

QCoro::Task<void> UserApi::logOff(QString password) {
    const QJsonObject request{{QStringLiteral("password"), password}};
    auto call = m_api.post(QStringLiteral("/user/logOff"), request);
    co_await call;
}

QCoro::Task<QList<UserSearchResult>> UserApi::searchUser(QString searchText) {
    const QueryParams query{{QStringLiteral("searchText"), searchText}};
    auto call = m_api.get(QStringLiteral("/user/searchUser"), query);
    const auto body = co_await call;
    QList<UserSearchResult> results;
    if (!body.isArray())
        co_return results;
    for (const auto &item : body.toArray())
        results.append(UserSearchResult::fromJson(requireObject(item, kSearchReply)));
    co_return results;
}

QCoro::Task<PaginationResult<UserSonUser>> UserApi::getSonUsers(PaginationParams page) {
    const QueryParams query{{QStringLiteral("currentPage"), page.currentPage},
                            {QStringLiteral("pageSize"), page.pageSize}};
    auto call = m_api.get(QStringLiteral("/user/getSonUsers"), query);
    const auto body = co_await call;
    co_return PaginationResult<UserSonUser>::fromJson(requireObject(body, kSonUsersReply), &UserSonUser::fromJson);
}

QCoro::Task<QJsonObject> UserApi::getInviteInfo() {
    auto call = m_api.get(QStringLiteral("/user/getInviteCode"));
    const auto body = co_await call;
    if (!body.isObject()) {
        const QJsonObject empty{{QStringLiteral("inviteCode"), QString()},
                                {QStringLiteral("rebate"), QStringLiteral("0.00")}};
        co_return empty;
    }
    co_return body.toObject();
}

QCoro::Task<QJsonObject> UserApi::getInfoBySetting() {
    auto call = m_api.get(QStringLiteral("/user/getInfoBySetting"));
    const auto body = co_await call;
    if (!body.isObject()) {
        const QJsonObject empty{{QStringLiteral("userInfo"), QJsonObject()},
                                {QStringLiteral("badgeList"), QJsonArray()}};
        co_return empty;
    }
    co_return body.toObject();
}

QCoro::Task<UserInfoResponse> UserApi::getUserInfo(QString userId, std::optional<QString> channelId) {
    QueryParams query{{QStringLiteral("userId"), userId}};
    if (given(channelId))
        query.append({QStringLiteral("channelId"), *channelId});
    auto call = m_api.get(QStringLiteral("/user/getInfoByUserId"), query);
    const auto body = co_await call;
    co_return UserInfoResponse::fromJson(requireObject(body, kProfileReply));
}

} // namespace kivo
