#pragma once

#include "cloud_server/server_manage/server_manage_services.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

namespace kivo {

namespace cloud {
class ConsoleCard;
class CpuUsageCard;
class MemoryUsageCard;
class NetworkUsageCard;
class ServerInfoCard;
} // namespace cloud

// The first page of a server: its game, the information card with the power buttons, a small console and the
// live processor, memory and network charts, on the game's picture darkened by 70 %.
class ServerDashboardPage : public QWidget {
    Q_OBJECT
public:
    ServerDashboardPage(ServerManageServices services, const QString &serverId, QWidget *parent = nullptr);

    cloud::ServerInfoCard *infoCard() const { return m_info; }
    cloud::ConsoleCard *consoleCard() const { return m_console; }
    cloud::CpuUsageCard *cpuCard() const { return m_cpu; }
    cloud::MemoryUsageCard *memoryCard() const { return m_memory; }
    cloud::NetworkUsageCard *networkCard() const { return m_network; }
    QString nameText() const;
    QString gameText() const;

private:
    void refresh();
    void loadPicture(const QString &address);

    ServerManageServices m_services;
    QString m_serverId;
    QWidget *m_backdrop;
    QLabel *m_name;
    QLabel *m_game;
    QString m_pictureAddress;
    cloud::ServerInfoCard *m_info;
    cloud::ConsoleCard *m_console;
    cloud::CpuUsageCard *m_cpu;
    cloud::MemoryUsageCard *m_memory;
    cloud::NetworkUsageCard *m_network;
};

} // namespace kivo
