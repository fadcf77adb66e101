#pragma once

#include "api/channel/channel_api.h"
#include "api/sys/sys_random_nickname_api.h"
#include "dialogs/image_picker_dialog.h"
#include "utils/task_scope.h"

#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;

namespace kivo {

class AppButton;
class AppTextField;
class BusySpinner;
class ImageLoader;
class TextButton;

// The create step: the server's icon and name (a random name to start with), created from the
// template chosen before.
class CreateChannelPage : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ImageLoader *images = nullptr;
        ImagePickerDialog::Source pictures;
    };

    CreateChannelPage(Services services, QString templateId, std::function<void()> onBack,
                      std::function<void()> onClose, std::function<void()> onCreated, QWidget *parent = nullptr);

    AppTextField *nameField() const { return m_name; }
    AppButton *createButton() const { return m_create; }
    TextButton *backButton() const { return m_back; }
    QToolButton *diceButton() const { return m_dice; }
    QWidget *iconTile() const { return m_tile; }
    bool isFetchingName() const { return m_fetchingName; }
    bool isCreating() const { return m_creating; }
    // The picture chosen for the icon: what the tile shows, and what is sent.
    std::optional<QString> iconPreviewPath() const { return m_previewPath; }
    std::optional<QString> iconSavePath() const { return m_savePath; }

    void fetchRandomName();
    void handleCreate();
    void pickIcon();
    // What the picture picker hands back for a chosen picture.
    void applyPickedIcon(const QJsonObject &selection);

private:
    QCoro::Task<void> randomName();
    QCoro::Task<void> create(QString name);
    void setFetchingName(bool fetching);
    void setCreating(bool creating);

    Services m_services;
    QString m_templateId;
    std::function<void()> m_onCreated;
    AppTextField *m_name = nullptr;
    AppButton *m_create = nullptr;
    TextButton *m_back = nullptr;
    QToolButton *m_dice = nullptr;
    BusySpinner *m_diceSpinner = nullptr;
    QWidget *m_tile = nullptr;
    std::optional<QString> m_previewPath;
    std::optional<QString> m_savePath;
    bool m_fetchingName = false;
    bool m_creating = false;
    TaskScope m_tasks;
};

} // namespace kivo
