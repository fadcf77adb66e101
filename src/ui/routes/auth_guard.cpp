#include "routes/auth_guard.h"

namespace kivo {

AuthGuard::AuthGuard(SignedInCheck isLoggedIn) : m_isLoggedIn(std::move(isLoggedIn)) {}

const QList<AuthGuard::PublicPath> &AuthGuard::publicPaths() {
    static const QList<PublicPath> table{{QStringLiteral("/login"), true, false},
                                         {QStringLiteral("/register"), true, false},
                                         {QStringLiteral("/forget-password"), true, false},
                                         {QStringLiteral("/invite"), false, true}};
    return table;
}

std::optional<AuthGuard::PublicPath> AuthGuard::matchPublic(const QString &path) {
    for (const auto &entry : publicPaths()) {
        const bool matches = entry.coversSubPaths ? path.startsWith(entry.path + QLatin1Char('/')) : path == entry.path;
        if (matches)
            return entry;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> AuthGuard::guard(QString location) const {
    bool signedIn = false;
    if (m_isLoggedIn) {
        auto checking = m_isLoggedIn();
        signedIn = co_await checking;
    }
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    const auto entry = matchPublic(path);
    if (signedIn && entry && entry->shouldRedirect)
        co_return QStringLiteral("/friend/friend-info/online");
    if (signedIn || entry)
        co_return std::nullopt;
    co_return QStringLiteral("/login");
}

} // namespace kivo
