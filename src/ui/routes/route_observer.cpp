#include "routes/route_observer.h"

#include "routes/app_router.h"
#include "services/cloud_server/cloud_server_store.h"

#include <QTimer>

namespace kivo {

namespace {
const QString kCloudServer = QStringLiteral("/cloud-server");
}

RouteObserver::RouteObserver(AppRouter &router, CloudServerStore &cloudServers, QObject *parent)
    : QObject(parent), m_cloudServers(cloudServers) {
    connect(&router, &AppRouter::locationChanged, this, &RouteObserver::onLocationChanged);
}

void RouteObserver::onLocationChanged(const QString &location) {
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    if (m_hasPrevious && m_previousPath.startsWith(kCloudServer) && !path.startsWith(kCloudServer)) {
        // Never inside the notification: the pages being replaced may still hold the consoles.
        QTimer::singleShot(0, this, [this] {
            m_cloudServers.disconnectAll();
            m_cloudServers.resetServers();
        });
    }
    m_previousPath = path;
    m_hasPrevious = true;
}

} // namespace kivo
