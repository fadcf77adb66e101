#pragma once

#include "dialogs/image_picker_dialog.h"
#include "models/user/user_badge.h"
#include "utils/task_scope.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QStackedLayout;

namespace kivo {

class ApiService;
class BadgeSelector;
class ImageLoader;
class LoadErrorView;
class Toaster;
class RichTextEditor;
class SaveBar;
class UserProfileCard;
class UserService;

// "个人设置": nickname, avatar, worn badges, banner and introduction with a live preview of the
// member's profile card, saved or reset through the save bar.
class PersonalSettingsPage : public QWidget {
    Q_OBJECT
public:
    PersonalSettingsPage(ApiService &api, UserService &user, ImageLoader &images, Toaster &toasts,
                         QWidget *parent = nullptr);

    static const QString &bannerPlaceholder();

    // The six edited values: as last loaded or saved, and as edited now.
    struct Values {
        QString nickname;
        QString introduction;
        QString avatarPreview;
        QString bannerPreview;
        QString avatarPath;
        QString bannerPath;
        bool operator==(const Values &) const = default;
    };

    bool isLoading() const { return m_loading; }
    bool isModified() const { return m_modified; }
    bool isSaving() const { return m_saving; }
    const Values &stored() const { return m_stored; }
    const Values &working() const { return m_working; }
    QStringList workingBadgeIds() const { return m_workingIds; }
    QString nicknameCode() const { return m_nicknameCode; }

    QLineEdit *nicknameField() const { return m_nicknameField; }
    BadgeSelector *badgeSelector() const { return m_badges; }
    RichTextEditor *introductionEditor() const { return m_introduction; }
    UserProfileCard *preview() const { return m_preview; }
    SaveBar *saveBar() const { return m_saveBar; }
    QWidget *skeleton() const { return m_skeleton; }
    // Shown in place of the placeholder when the load failed.
    LoadErrorView *errorView() const { return m_error; }
    QWidget *avatarPicker() const { return m_avatarBox; }
    QWidget *bannerPicker() const { return m_bannerBox; }

    // The picture picker's upload and file chooser; the server's upload by default.
    void setPictureSource(ImagePickerDialog::Source source) { m_pictureSource = std::move(source); }

    // What the pickers hand over after an upload.
    void applyAvatar(const QJsonObject &selection);
    void applyBanner(const QJsonObject &selection);
    void setWorkingBadges(QStringList ids);
    void setWorkingIntroduction(const QString &introduction);
    void save();
    void reset();

    // "nicknameCode" as shown behind the nickname: from its last "#" on, else whole.
    static QString codeOf(const QString &nicknameCode);

private:
    void startLoad();
    static QCoro::Task<void> load(PersonalSettingsPage *self, ApiService *api);
    static QCoro::Task<void> runSave(PersonalSettingsPage *self, ApiService *api, Toaster *toasts, UserService *user);
    bool applyLoaded(const QJsonObject &reply);
    void buildForm();
    void checkModified();
    void updatePreview();
    void updateBanner();
    void openPicker(bool avatar);

    ApiService &m_api;
    UserService &m_user;
    ImageLoader &m_images;
    Toaster &m_toasts;
    ImagePickerDialog::Source m_pictureSource;

    Values m_stored;
    Values m_working;
    QString m_nicknameCode;
    QList<UserBadge> m_allBadges;
    QStringList m_storedIds;
    QStringList m_workingIds;
    bool m_loading = true;
    bool m_modified = false;
    bool m_saving = false;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_skeleton = nullptr;
    LoadErrorView *m_error = nullptr;
    QWidget *m_form = nullptr;
    QLineEdit *m_nicknameField = nullptr;
    QWidget *m_avatarBox = nullptr;
    QWidget *m_bannerBox = nullptr;
    BadgeSelector *m_badges = nullptr;
    RichTextEditor *m_introduction = nullptr;
    UserProfileCard *m_preview = nullptr;
    SaveBar *m_saveBar = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
