#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;

namespace kivo {

class AppButton;
class AppTextField;
class BusySpinner;
class CardGrid;
class DropdownField;
class LaunchArgsCard;
class ToggleSwitch;

// The launch settings of one server: its name, a reinstall that keeps the files, the startup command, the runtime
// image, automatic renewal and the startup variables. Every change is sent on its own at once; accepted changes
// of name, image and renewal are written into the shared record so the shell and the home list follow.
class ServerLaunchSettingsPage : public QWidget {
    Q_OBJECT
public:
    // Above this window width the card pairs stand side by side.
    static constexpr int kWideAbove = 1200;

    // Label -> image, in the order offered.
    using Images = QList<QPair<QString, QString>>;
    // The label shown for the current image: the exact match, else an image containing it or contained in it,
    // else the first label; the current image itself without labels.
    static QString dockerImageDisplayName(const Images &images, const QString &currentImage);

    ServerLaunchSettingsPage(ServerManageServices services, QString serverId, QWidget *parent = nullptr);

    // Reads the record again when the id differs from the one loaded.
    void setServerId(const QString &serverId);

    AppTextField *nameField() const { return m_name; }
    QPlainTextEdit *startupField() const { return m_startup; }
    AppButton *reinstallButton() const { return m_reinstall; }
    DropdownField *imageField() const { return m_image; }
    QLabel *currentImageLabel() const { return m_currentImage; }
    QLabel *noImagesLabel() const { return m_noImages; }
    ToggleSwitch *renewSwitch() const { return m_renew; }
    QLabel *renewText() const { return m_renewText; }
    BusySpinner *renewSpinner() const { return m_renewSpinner; }
    BusySpinner *nameSpinner() const { return m_nameSpinner; }
    LaunchArgsCard *argsCard() const { return m_args; }
    CardGrid *topCards() const { return m_top; }
    CardGrid *middleCards() const { return m_middle; }
    bool isUpdatingName() const { return m_updatingName; }
    bool isReinstalling() const { return m_reinstalling; }

    void updateServerName(const QString &name);
    void updateAutoRenew(bool on);
    void updateDockerImage(const QString &label);
    void showReinstallConfirmation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> runRename(ServerLaunchSettingsPage *self, ServerManageServices services, QString serverId,
                                       QString name);
    static QCoro::Task<void> runAutoRenew(ServerLaunchSettingsPage *self, ServerManageServices services,
                                          QString serverId, bool on);
    static QCoro::Task<void> runImage(ServerLaunchSettingsPage *self, ServerManageServices services, QString serverId,
                                      QString label, QString image);
    static QCoro::Task<void> runReinstall(ServerLaunchSettingsPage *self, TaskScope::Life life,
                                          ServerManageServices services, QString serverId);
    QWidget *buildInfoCard();
    QWidget *buildReinstallCard();
    QWidget *buildCommandCard();
    QWidget *buildImageCard();
    QWidget *buildRenewCard();
    void loadServerData();
    void showName();
    void showImage();
    void showRenew();
    void showReinstall();
    void applyWidth();

    ServerManageServices m_services;
    QString m_serverId;
    QString m_loadedServerId;
    bool m_loaded = false;
    QString m_baselineName;
    bool m_autoRenew = false;
    QString m_imageRef; // the server's current runtime image
    Images m_images;
    bool m_updatingName = false;
    bool m_updatingAutoRenew = false;
    bool m_updatingImage = false;
    bool m_reinstalling = false;

    AppTextField *m_name = nullptr;
    BusySpinner *m_nameSpinner = nullptr;
    AppButton *m_reinstall = nullptr;
    QPlainTextEdit *m_startup = nullptr;
    QWidget *m_imageBox = nullptr;
    DropdownField *m_image = nullptr;
    BusySpinner *m_imageSpinner = nullptr;
    QWidget *m_noImageBox = nullptr;
    QLabel *m_currentImage = nullptr;
    QLabel *m_noImages = nullptr;
    ToggleSwitch *m_renew = nullptr;
    QLabel *m_renewText = nullptr;
    BusySpinner *m_renewSpinner = nullptr;
    CardGrid *m_top = nullptr;
    CardGrid *m_middle = nullptr;
    LaunchArgsCard *m_args = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
