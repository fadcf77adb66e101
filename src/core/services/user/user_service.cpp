#include "services/user/user_service.h"

#include "api/user/user_api.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/session_services.h"
#include "services/websocket_service.h"

#include <QDebug>
#include <QJsonDocument>
#include <exception>

namespace kivo {

namespace {
const QString kUserInfoKey = QStringLiteral("user_info");
const QString kUserTokenKey = QStringLiteral("user_token");
constexpr const char *kUndoTokenFailed = "撤销登录时删除凭据失败:";
constexpr const char *kRejoinFailed = "重新加入房间失败:";
constexpr const char *kMonitorStartFailed = "启动进程监控失败:";
constexpr const char *kInviteServerStartFailed = "启动本地邀请服务失败:";
constexpr const char *kLeaveRoomFailed = "退出房间失败:";
constexpr const char *kDatabaseCloseFailed = "关闭数据库失败:";
constexpr const char *kTokenRemoveFailed = "删除登录凭据失败:";
constexpr const char *kInviteServerStopFailed = "停止本地邀请服务失败:";

// Runs a step whose failure must not stop the rest of the flow; the failure is only logged.
QCoro::Task<void> runLogged(QCoro::Task<void> step, const char *what) {
    try {
        co_await std::move(step);
    } catch (const std::exception &e) {
        qWarning().noquote() << QString::fromUtf8(what) << errorText(e);
    } catch (...) {
        qWarning().noquote() << QString::fromUtf8(what) << QStringLiteral("未知错误");
    }
}
} // namespace

UserService::UserService(ApiService &api, SecretStore &secrets, Preferences &preferences, QObject *parent)
    : QObject(parent), m_api(api), m_secrets(secrets), m_preferences(preferences) {
    m_api.setSession(this);
}

UserService::~UserService() {
    if (m_api.session() == this)
        m_api.setSession(nullptr);
}

QCoro::Task<void> UserService::load() {
    std::optional<QString> stored;
    try {
        auto reading = m_secrets.read(kUserTokenKey);
        stored = co_await m_tasks.guard(std::move(reading));
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("读取登录凭据失败:") << errorText(e);
    }
    // A sign-in that finished meanwhile wins.
    if (!m_token)
        m_token = stored;
    m_loaded = true;
    if (m_token)
        emit changed();
}

std::optional<User> UserService::getCurrentUser() {
    if (m_user)
        return m_user;
    const QString text = m_preferences.string(kUserInfoKey);
    if (text.isEmpty())
        return std::nullopt;
    try {
        QJsonParseError error{};
        const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw JsonError(error.errorString());
        if (!document.isObject())
            throw JsonError(QStringLiteral("不是JSON对象"));
        m_user = User::fromJson(document.object());
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("获取用户信息失败: ") + errorText(e);
        return std::nullopt;
    }
    return m_user;
}

std::optional<QString> UserService::getUserId() {
    if (m_userId)
        return m_userId;
    if (const auto user = getCurrentUser())
        m_userId = user->id;
    return m_userId;
}

void UserService::storeUser(const User &user) {
    m_preferences.setValue(kUserInfoKey,
                           QString::fromUtf8(QJsonDocument(user.toJson()).toJson(QJsonDocument::Compact)));
}

void UserService::clearCache() {
    m_user.reset();
    m_token.reset();
    m_userId.reset();
}

QCoro::Task<void> UserService::undoSignIn() {
    clearCache();
    m_preferences.remove(kUserInfoKey);
    {
        auto step = runLogged(m_secrets.remove(kUserTokenKey), kUndoTokenFailed);
        co_await m_tasks.guard(std::move(step));
    }
}

QCoro::Task<void> UserService::saveUserInfo(QJsonObject payload) {
    // Everything is checked before anything is stored.
    const auto userValue = payload.value(QStringLiteral("user"));
    if (!userValue.isObject())
        throw JsonError(QStringLiteral("登录响应格式错误: 缺少用户信息"));
    const User user = User::fromJson(userValue.toObject());
    const auto tokenValue = payload.value(QStringLiteral("token"));
    if (!tokenValue.isString())
        throw JsonError(QStringLiteral("登录响应格式错误: 缺少token"));
    const QString token = tokenValue.toString();

    m_user = user;
    m_token = token;
    m_userId = user.id;

    // Until the database is open the session is not usable: a failure undoes the sign-in.
    std::exception_ptr failure;
    try {
        storeUser(user);
        auto writing = m_secrets.write(kUserTokenKey, token);
        co_await m_tasks.guard(std::move(writing));
        if (auto *database = m_sessionServices.database) {
            auto opening = database->open(user.id);
            co_await m_tasks.guard(std::move(opening));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto undoing = undoSignIn();
        co_await m_tasks.guard(std::move(undoing));
        std::rethrow_exception(failure);
    }
    emit loggedIn();
    emit changed();

    // Not awaited: the socket connects, and reconnects, on its own time.
    if (auto *socket = m_webSocket)
        m_tasks.start(socket->connect());
    if (auto *engine = m_sessionServices.playEngine) {
        auto step = runLogged(engine->init(), kRejoinFailed);
        co_await m_tasks.guard(std::move(step));
    }
    if (auto *monitor = m_sessionServices.processMonitor) {
        auto step = runLogged(monitor->startMonitoring(), kMonitorStartFailed);
        co_await m_tasks.guard(std::move(step));
    }
    if (auto *server = m_sessionServices.invitationServer) {
        auto step = runLogged(server->start(), kInviteServerStartFailed);
        co_await m_tasks.guard(std::move(step));
    }
}

QCoro::Task<void> UserService::updateUserInfo() {
    UserApi users(m_api);
    auto request = users.getCurrentUserInfo();
    const User user = co_await m_tasks.guard(std::move(request));
    // A sign-out while the request ran must not bring the record back.
    if (!isLoggedIn())
        co_return;
    m_user = user;
    m_userId = user.id;
    storeUser(user);
    emit changed();
}

QCoro::Task<void> UserService::logout() {
    if (m_loggingOut)
        co_return;
    m_loggingOut = true;
    const bool wasSignedIn = m_token.has_value() || m_user.has_value();

    // The engine starts its leave request while the token still authorises it.
    std::optional<QCoro::Task<void>> leaving;
    if (auto *engine = m_sessionServices.playEngine)
        leaving = runLogged(engine->dispose(), kLeaveRoomFailed);
    // Signed out before the first wait: a 401 that sends the user to "/login" meanwhile must meet
    // the guard of a signed-out user, and no data operation may open the database again.
    clearCache();
    m_preferences.remove(kUserInfoKey);
    if (wasSignedIn) {
        emit loggedOut();
        emit changed();
    }
    if (leaving)
        co_await m_tasks.guard(std::move(*leaving));
    if (auto *socket = m_webSocket)
        socket->disconnect();
    if (auto *database = m_sessionServices.database) {
        auto step = runLogged(database->close(), kDatabaseCloseFailed);
        co_await m_tasks.guard(std::move(step));
    }
    {
        auto step = runLogged(m_secrets.remove(kUserTokenKey), kTokenRemoveFailed);
        co_await m_tasks.guard(std::move(step));
    }
    if (auto *monitor = m_sessionServices.processMonitor) {
        try {
            monitor->stopMonitoring();
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("停止进程监控失败:") << errorText(e);
        }
    }
    if (auto *server = m_sessionServices.invitationServer) {
        auto step = runLogged(server->stop(), kInviteServerStopFailed);
        co_await m_tasks.guard(std::move(step));
    }
    m_loggingOut = false;
    m_ending = false;
}

void UserService::startLogout() {
    // The server refused the token: nothing more goes out with it.
    m_ending = m_ending || m_token.has_value();
    m_tasks.start(logout());
}

} // namespace kivo
