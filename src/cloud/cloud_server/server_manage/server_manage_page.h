#pragma once

#include "cloud_server/server_manage/server_manage_services.h"

#include "navigation/route_shell.h"

#include <QList>
#include <QString>

namespace kivo {

class ElidedLabel;

// The frame around the pages of one server: a 200-pixel side menu with the server's name (back to the home
// page) and twelve tabs, and the current page beside it. An expired server leaves only "续费" usable. The name
// and the expired state follow the provider in place; moving between tabs replaces only the page.
class ServerManagePage : public RouteShell {
    Q_OBJECT
public:
    static constexpr int kMenuWidth = 200;

    struct Tab {
        QString label;
        QString key;
        QString icon;
    };
    static const QList<Tab> &tabs();
    // Whether a tab is selected for a location relative to "/cloud-server" ("manage/<id>/<key>").
    static bool selects(const QString &key, const QString &relative, const QString &serverId);

    ServerManagePage(const ServerManageServices &services, const QString &serverId, QWidget *parent = nullptr);

    QString headerText() const;
    QWidget *header() const { return m_header; }
    // The tab row of a key.
    QWidget *tab(const QString &key) const;
    bool isSelected(const QString &key) const;
    bool isTabEnabled(const QString &key) const;
    QString relativeLocation() const { return m_relative; }

protected:
    void onRouteStateChanged() override;

private:
    void refresh();

    ServerManageServices m_services; // a copy: the route builds the set for each page
    QString m_serverId;
    QString m_relative;
    QString m_location;
    bool m_expired = false;
    QWidget *m_header;
    ElidedLabel *m_name;
    QList<QWidget *> m_tabs;
};

} // namespace kivo
