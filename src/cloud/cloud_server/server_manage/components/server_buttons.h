#pragma once

#include "cloud_server/server_manage/server_manage_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QHBoxLayout;

namespace kivo {

class ConfirmDialog;
class OutlineButton;

namespace cloud {

// The power buttons of one server: "启动", "重启" and "停止" (or "强制停止" while it stops, after a
// confirmation). Actions go over the console connection and wait for nothing; the new state comes back as a
// status event and the holder hands it in with setRunningStatus.
class ServerButtons : public QWidget {
    Q_OBJECT
public:
    ServerButtons(const ServerManageServices &services, const QString &serverId, QWidget *parent = nullptr);

    // Rebuilds the buttons only when the status really changed.
    void setRunningStatus(const std::optional<QString> &runningStatus);
    std::optional<QString> runningStatus() const { return m_status; }

    // By label; null when not shown.
    OutlineButton *button(const QString &label) const;

private:
    void rebuild();
    void confirmKill();

    ServerManageServices m_services;
    QString m_serverId;
    std::optional<QString> m_status;
    QPointer<ConfirmDialog> m_killQuestion;
    bool m_built = false;
    QHBoxLayout *m_layout;
};

} // namespace cloud
} // namespace kivo
