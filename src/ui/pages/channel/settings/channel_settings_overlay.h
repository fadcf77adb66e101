#pragma once

#include "pages/channel/channel_services.h"
#include "pages/channel/settings/settings_overlay_frame.h"
#include "utils/task_scope.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace kivo {

// "服务器设置": the settings of one server. Its deletion is reserved for the server's creator.
class ChannelSettingsOverlay : public SettingsOverlayFrame {
    Q_OBJECT
public:
    ChannelSettingsOverlay(QWidget *context, const ChannelServices &services, QString channelId, QString name,
                           QString createUser);

    const QString &channelId() const { return m_channelId; }

protected:
    void startDeletion() override;

private:
    // Runs whether or not the overlay is still open when the member confirms.
    static QCoro::Task<void> deleteServer(QPointer<ChannelSettingsOverlay> overlay, ChannelServices services,
                                          QString channelId);

    ChannelServices m_services;
    QString m_channelId;
    QString m_name;
    TaskScope m_tasks;
};

// Opens the server's settings over the window of `context` and returns at once.
ChannelSettingsOverlay *showChannelSettingsOverlay(QWidget *context, const ChannelServices &services,
                                                   const QString &channelId, const QString &name,
                                                   const QString &createUser);

} // namespace kivo
