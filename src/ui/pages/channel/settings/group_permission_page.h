#pragma once

#include "api/channel/channel_permissions_group_api.h"
#include "models/channel/channel_son_group_permissions.h"
#include "models/channel/channel_son_role_user.h"
#include "utils/keyed_rows.h"
#include "utils/task_scope.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace kivo {

class ApiService;
class AppButton;
class ImageLoader;
class PermissionGroupSkeleton;
class PermissionStatusButton;
class PopupOverlay;
class SaveBar;
class Toaster;

// The permission overrides of one group of channels ("分组权限") or one channel ("频道权限"): an entry
// per role or member, each permission withheld, inherited or granted, saved as one whole list.
class GroupPermissionPage : public QWidget {
    Q_OBJECT
public:
    enum class Mode { group, channel };
    using Entries = QList<ChannelSonGroupPermissionsModel>;

    GroupPermissionPage(Mode mode, QString targetId, ApiService &api, ImageLoader *images, Toaster &toasts,
                        QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    bool isLoading() const { return m_loading; }
    bool hasLoadFailed() const { return m_loadFailed; }
    bool isSaving() const { return m_saving; }
    bool isChanged() const { return m_changed; }
    bool hasCatalogue() const { return m_catalogue.has_value(); }
    const Entries &entries() const { return m_entries; }
    const Entries &storedEntries() const { return m_stored; }
    QString selectedKey() const { return m_selectedKey; }

    QWidget *skeleton() const;
    QWidget *failedView() const { return m_failed; }
    AppButton *retryButton() const { return m_retry; }
    QLabel *emptyLabel() const { return m_empty; }
    AppButton *addButton() const { return m_add; }
    PopupOverlay *picker() const { return m_picker; }
    // The shown rows in entry order (RoleItem or HoverableMemberItem).
    QList<QWidget *> entryRows() const { return m_rows.rows(); }
    QTabBar *tabBar() const { return m_tabs; }
    // The three-state controls of the tab shown now.
    QList<PermissionStatusButton *> statusButtons() const;
    SaveBar *saveBar() const { return m_saveBar; }

    // What the page's controls do.
    void selectEntry(const QString &key);
    void setFlag(int group, int index, const QString &flag);
    void addRoleOrMember(std::optional<ChannelRole> role, std::optional<ChannelSonRoleUser> member);
    void removeEntry(const QString &key);
    void resetChanges();
    QCoro::Task<void> saveChanges();
    QCoro::Task<void> load();

    static constexpr int kColumnWidth = 200;
    static constexpr int kPickerWidth = 220;

private:
    // Loads the catalogue unless it is there; whether it is.
    QCoro::Task<bool> loadCatalogue();
    QCoro::Task<Entries> fetchEntries();
    QCoro::Task<void> postEntries(Entries entries);
    void buildContent();
    void showState();
    void selectFirst();
    ChannelSonGroupPermissionsModel *selected();
    void syncRows();
    void rebuildTabs();
    void applyTheme();
    QWidget *makeRow(const ChannelSonGroupPermissionsModel &entry);

    Mode m_mode;
    QString m_targetId;
    ApiService &m_api;
    ImageLoader *m_images;
    Toaster &m_toasts;
    ChannelPermissionsGroupApi m_catalogueApi;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_saving = false;
    bool m_changed = false;
    Entries m_entries;
    Entries m_stored;
    QString m_selectedKey;
    std::optional<QList<ChannelPermissionsGroupSimpleModel>> m_catalogue;

    QStackedWidget *m_states = nullptr;
    PermissionGroupSkeleton *m_skeleton = nullptr;
    QWidget *m_failed = nullptr;
    QLabel *m_failedText = nullptr;
    AppButton *m_retry = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    AppButton *m_add = nullptr;
    PopupOverlay *m_picker = nullptr;
    QVBoxLayout *m_rowList = nullptr;
    KeyedRows<QWidget *> m_rows;
    QStackedWidget *m_right = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_tabsView = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_tabPages = nullptr;
    SaveBar *m_saveBar = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
