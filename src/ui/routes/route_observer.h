#pragma once

#include <QObject>
#include <QString>

namespace kivo {

class AppRouter;
class CloudServerStore;

// Watches the router: leaving the cloud-server pages closes every server console and empties the
// server list, after the frame that follows the change.
class RouteObserver : public QObject {
    Q_OBJECT
public:
    RouteObserver(AppRouter &router, CloudServerStore &cloudServers, QObject *parent = nullptr);

private:
    void onLocationChanged(const QString &location);

    CloudServerStore &m_cloudServers;
    QString m_previousPath;
    bool m_hasPrevious = false;
};

} // namespace kivo
