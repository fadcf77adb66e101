#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

// The sign-in guard the router runs before every navigation and after each redirect: signed-out
// users go to "/login" (the invitation page excepted), signed-in users away from the sign-in pages.
class AuthGuard {
public:
    struct PublicPath {
        QString path;
        bool shouldRedirect; // a signed-in user is sent on from here
        bool coversSubPaths; // matches "<path>/..." instead of the path itself
    };
    using SignedInCheck = std::function<QCoro::Task<bool>()>;

    explicit AuthGuard(SignedInCheck isLoggedIn);

    static const QList<PublicPath> &publicPaths();
    // The public entry whose test matches the path, if any.
    static std::optional<PublicPath> matchPublic(const QString &path);

    QCoro::Task<std::optional<QString>> guard(QString location) const;

private:
    SignedInCheck m_isLoggedIn;
};

} // namespace kivo
