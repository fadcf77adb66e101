#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kivo {

// The app-wide holder of the rented-server list. The list and its consoles live in the console
// connection service, which plugs in through the two hooks below.
class CloudServerProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isLoading() const { return m_loading; }
    const QString &errorMessage() const { return m_errorMessage; }

    // Closes every server console; keeps the records and does not notify.
    void disconnectAll();
    // Empties the list (closing every console), clears loading and error, notifies.
    void resetServers();

    // The console connection service's operations: close all consoles; replace the list by an empty one.
    void setConnectionHooks(std::function<void()> disconnectAll, std::function<void()> clearServers);

signals:
    void changed();

private:
    bool m_loading = false;
    QString m_errorMessage;
    std::function<void()> m_disconnectAll;
    std::function<void()> m_clearServers;
};

} // namespace kivo
