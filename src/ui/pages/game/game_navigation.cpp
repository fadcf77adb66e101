#include "pages/game/game_navigation.h"

#include "navigation/navigator.h"

#include <QUrl>
#include <QVariantMap>

namespace kivo::game_navigation {

QString segment(const QString &id) { return QString::fromUtf8(QUrl::toPercentEncoding(id)); }

void goToRooms(Navigator &navigator, const QString &gameId, const QString &gameTitle, const QString &gameClassId,
               const QString &gameClassName) {
    navigator.go(QStringLiteral("/games/rooms/") + segment(gameId),
                 QVariantMap{{QStringLiteral("gameTitle"), gameTitle},
                             {QStringLiteral("gameClassId"), gameClassId},
                             {QStringLiteral("gameClassName"), gameClassName}});
}

} // namespace kivo::game_navigation
