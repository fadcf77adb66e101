#pragma once

#include "cloud_server/server_manage/server_manage_services.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace kivo {
class CustomTooltip;
}

namespace kivo::cloud {

class ResourceUsageInfo;
class ServerButtons;
class ServerStateBadge;

// The dashboard's information card: state and power buttons, name, address (a click copies it), expiry,
// uptime, and the processor, memory and disk bars. Texts change in place when the record changes.
class ServerInfoCard : public QWidget {
    Q_OBJECT
public:
    ServerInfoCard(ServerManageServices services, const QString &serverId, QWidget *parent = nullptr);

    // "yyyy-MM-dd HH:mm:ss" of the time as held (no conversion); "--" when unknown.
    static QString expiryText(const QDateTime &time);
    // The value shown beside a label, or empty.
    QString value(const QString &label) const;
    ResourceUsageInfo *usage(const QString &label) const;
    QLabel *addressLabel() const { return m_address; }
    ServerButtons *serverButtons() const { return m_buttons; }
    ServerStateBadge *stateBadge() const { return m_badge; }
    bool showsUnknown() const;
    void copyAddress();

protected:
private:
    void refresh();

    ServerManageServices m_services;
    QString m_serverId;
    QStackedLayout *m_stack;
    QLabel *m_unknown;
    ServerStateBadge *m_badge;
    ServerButtons *m_buttons;
    QLabel *m_name;
    QLabel *m_address;
    QLabel *m_expiry;
    QLabel *m_uptime;
    ResourceUsageInfo *m_cpu;
    ResourceUsageInfo *m_memory;
    ResourceUsageInfo *m_disk;
    CustomTooltip *m_cpuTip = nullptr;
};

} // namespace kivo::cloud
