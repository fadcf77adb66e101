#pragma once

#include "cloud_server/server_manage/server_order_services.h"
#include "models/cloud/cloud_server.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace kivo {

class AppButton;
class ConfirmDialog;
class PackageInfoCard;
class PackageSelector;

// Redeploys a rented server from an official package or a mod pack, wiping its data, after a confirmation. A server
// running a mod pack shows the pack's card first. Only a server the list holds, with a kind of package chosen, can
// be reinstalled.
class ServerReinstallPage : public QWidget {
    Q_OBJECT
public:
    // What the request will carry.
    struct Form {
        QString packageType;
        QString eggId;
        QString integrationId;
        QString serverId;
    };

    ServerReinstallPage(ServerOrderServices services, QString serverId, int searchDelayMs = 300,
                        QWidget *parent = nullptr);

    const Form &form() const { return m_form; }
    bool isReinstalling() const { return m_reinstalling; }
    bool isFilled() const { return m_filled; }
    int cardGeneration() const { return m_cardGeneration; }
    // The button works: the server is in the list and a kind of package is chosen.
    bool canReinstall() const;

    PackageInfoCard *infoCard() const;
    PackageSelector *packageSelector() const { return m_selector; }
    AppButton *reinstallButton() const { return m_button; }
    ConfirmDialog *confirmDialog() const;

    // The action of "重新安装".
    void reinstall();

private:
    void fillForm();
    static QCoro::Task<void> runReinstall(QPointer<ServerReinstallPage> self, ServerOrderServices services, Form form);
    void showCard();
    void render();

    ServerOrderServices m_services;
    QString m_serverId;
    Form m_form;
    cloud::CloudServerConstPtr m_server;
    bool m_filled = false;
    bool m_reinstalling = false;
    int m_cardGeneration = 0;

    QVBoxLayout *m_cardSlot = nullptr;
    QPointer<PackageInfoCard> m_card;
    PackageSelector *m_selector = nullptr;
    AppButton *m_button = nullptr;
    QPointer<ConfirmDialog> m_dialog;
};

} // namespace kivo
