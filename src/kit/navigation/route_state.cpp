#include "navigation/route_state.h"

namespace kivo {

QString RouteState::extraText(const QString &key, const QString &fallback) const {
    const QVariantMap map = extra.toMap();
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->isNull() || !it->canConvert<QString>())
        return fallback;
    return it->toString();
}

} // namespace kivo
