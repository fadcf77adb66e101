#pragma once

#include "navigation/route_shell.h"

#include <QList>
#include <QString>

namespace kivo {

class Navigator;

// The friends area's right-hand pane when no conversation is open: a row of five tabs over the
// page of the selected tab, which the router puts in the outlet.
class FriendInfoPage : public RouteShell {
    Q_OBJECT
public:
    struct Tab {
        QString name;
        QString label;
        QString icon;
    };
    static const QList<Tab> &tabs();

    FriendInfoPage(QString tab, Navigator &navigator, QWidget *parent = nullptr);

    QString currentTab() const { return m_currentTab; }
    // Redraws the bar when the tab differs.
    void setTab(const QString &tab);
    QWidget *segment(const QString &name) const;

private:
    Navigator &m_navigator;
    QString m_currentTab;
    QList<QWidget *> m_segments;
};

} // namespace kivo
