#pragma once

#include "models/user.h"
#include "services/session_access.h"
#include "services/user/session_services.h"
#include "utils/task_scope.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class Preferences;
class SecretStore;
class WebSocketService;

// The signed-in session: user, token and user id in memory, the user record under "user_info" in the
// preferences and the token under "user_token" in the secret store. Sign-in starts and sign-out
// stops the per-user services of SessionServices in a fixed order.
class UserService : public QObject, public SessionAccess {
    Q_OBJECT
public:
    // Installs itself as the REST client's session.
    UserService(ApiService &api, SecretStore &secrets, Preferences &preferences, QObject *parent = nullptr);
    ~UserService() override;

    // Reads the stored token once at start-up; the getters below answer from memory after it.
    QCoro::Task<void> load();
    bool isLoaded() const { return m_loaded; }

    std::optional<QString> getToken() const { return m_token; }
    // An empty stored token counts as signed out.
    bool isLoggedIn() const { return m_token && !m_token->isEmpty(); }
    // The cached user, else the stored one; nothing when none is stored or it cannot be read.
    std::optional<User> getCurrentUser();
    std::optional<QString> getUserId();

    // Takes the sign-in payload {"user", "token"}. A failure before the session is usable undoes
    // what was stored and reaches the caller; background services that fail to start are logged.
    QCoro::Task<void> saveUserInfo(QJsonObject payload);
    // Reloads the user after the profile was edited; the token is not touched.
    QCoro::Task<void> updateUserInfo();
    // Ends the session locally; tells the server nothing. Harmless when repeated.
    QCoro::Task<void> logout();
    // The server has voided the token (a sign-out on purpose): from now on no request carries it, and
    // until logout() has ended the failures of the session's requests are not shown.
    void tokenVoided() { m_ending = true; }

    // SessionAccess
    std::optional<QString> token() override { return m_ending ? std::nullopt : m_token; }
    void startLogout() override;
    bool isEnding() override { return m_ending; }

    // The WebSocket that sign-in connects and sign-out closes; none when null.
    void setWebSocketService(WebSocketService *webSocket) { m_webSocket = webSocket; }
    // The per-user services sign-in starts and sign-out stops.
    SessionServices &sessionServices() { return m_sessionServices; }

signals:
    void changed();
    void loggedIn();
    void loggedOut();

private:
    void storeUser(const User &user);
    void clearCache();
    QCoro::Task<void> undoSignIn();

    ApiService &m_api;
    SecretStore &m_secrets;
    Preferences &m_preferences;
    WebSocketService *m_webSocket = nullptr;
    SessionServices m_sessionServices;
    std::optional<User> m_user;
    std::optional<QString> m_token;
    std::optional<QString> m_userId;
    bool m_loaded = false;
    bool m_loggingOut = false;
    bool m_ending = false;
    // Last, so it ends before the members its tasks use.
    TaskScope m_tasks;
};

} // namespace kivo
