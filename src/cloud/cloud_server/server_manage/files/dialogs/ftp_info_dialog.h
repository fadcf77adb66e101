#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "dialogs/overlay_dialog.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {
class IconButton;
class TapArea;
} // namespace kivo

namespace kivo::cloud {

class CloudServer;

// The SFTP address and user name of a rented server with copy buttons, and the way to the SFTP guide.
// A click outside closes it.
class FtpInfoDialog : public OverlayDialog {
    Q_OBJECT
public:
    FtpInfoDialog(QWidget *context, const CloudServer &server, ServerManageServices services);

    static QCoro::Task<void> show(QWidget *context, const CloudServer *server, ServerManageServices services);

    // "sftp://" + the allocation's alias host + ":" + its port.
    static QString address(const CloudServer &server);
    QString addressText() const { return m_address; }
    QString userName() const { return m_user; }
    IconButton *copyAddressButton() const { return m_copyAddress; }
    IconButton *copyUserButton() const { return m_copyUser; }
    TapArea *guideLink() const { return m_guide; }

private:
    QWidget *valueRow(const QString &label, const QString &value, IconButton *&copyButton);
    void copy(const QString &text);
    void openGuide();

    ServerManageServices m_services;
    QString m_address;
    QString m_user;
    IconButton *m_copyAddress = nullptr;
    IconButton *m_copyUser = nullptr;
    TapArea *m_guide = nullptr;
};

} // namespace kivo::cloud
