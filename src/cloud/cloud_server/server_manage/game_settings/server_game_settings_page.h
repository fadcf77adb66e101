#pragma once

#include "cloud_server/server_manage/game_settings/game_config_search.h"
#include "cloud_server/server_manage/server_manage_services.h"
#include "models/cloud/game_config_group.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace kivo {

class AppButton;
class AppTextField;
class DynamicConfigField;
class CustomTooltip;
class IconButton;

// The game settings of one server as a generated form: a tab per group, a field per setting, checked by the
// setting's rules; a search over every tab that jumps to a field; and "保存设置", which sends every setting back
// with the edited values. Settings are told apart by their group and id, so one id in two groups keeps two values.
class ServerGameSettingsPage : public QWidget {
    Q_OBJECT
public:
    // How a jump to a search result moves: the wait for the tab to show, the scroll's length, and where the field
    // ends up below the window's top.
    static constexpr int kJumpDelayMs = 100;
    static constexpr int kJumpScrollMs = 300;
    static constexpr int kJumpTarget = 230;

    ServerGameSettingsPage(ServerManageServices services, QString serverId, QWidget *parent = nullptr);

    enum class View { loading, error, empty, form };
    View view() const;
    QLabel *errorText() const { return m_errorText; }
    QLabel *emptyText() const { return m_emptyText; }
    QTabBar *tabBar() const { return m_tabs; }
    QScrollArea *tabScroll(int index) const;
    DynamicConfigField *field(int groupIndex, const QString &id) const;
    AppButton *saveButton() const { return m_save; }
    bool isFormValid() const;
    bool isSaving() const { return m_saving; }
    QVariant formValue(int groupIndex, const QString &id) const;

    // The groups as they are sent: each setting with its edited value, without rules.
    QJsonArray submitData() const;
    void save();
    void load();

    // Search.
    IconButton *searchToggle() const { return m_searchToggle; }
    AppTextField *searchField() const { return m_search; }
    bool isSearchVisible() const { return m_searchVisible; }
    const QList<GameConfigSearchResult> &searchResults() const { return m_results; }
    QWidget *resultList() const;
    QLabel *notFoundText() const { return m_notFound; }
    void toggleSearch();
    void clearSearch();
    void openResult(int index);

private:
    static QCoro::Task<void> runLoad(ServerGameSettingsPage *self, ApiService *api, QString serverId);
    static QCoro::Task<void> runSave(ServerGameSettingsPage *self, TaskScope::Life life, ApiService *api,
                                     Toaster *toasts, QString serverId, QJsonArray body);
    static QString keyOf(int groupIndex, const QString &id);
    QWidget *buildForm();
    QWidget *buildError();
    void applyGroups(const QList<cloud::GameConfigGroup> &groups);
    void setValidity(const QString &key, bool valid);
    void onSearchChanged(const QString &text);
    void showSearch();
    void showSave();
    void showView();
    void applyTabLook();

    ServerManageServices m_services;
    QString m_serverId;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_saving = false;
    QList<cloud::GameConfigGroup> m_groups;
    QHash<QString, QVariant> m_values;
    QHash<QString, bool> m_validity;
    QHash<QString, DynamicConfigField *> m_fields;
    bool m_searchVisible = false;
    QString m_query;
    QList<GameConfigSearchResult> m_results;

    QStackedLayout *m_stack = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_emptyText = nullptr;
    AppTextField *m_search = nullptr;
    QAction *m_clearAction = nullptr;
    QScrollArea *m_resultBox = nullptr;
    QVBoxLayout *m_resultRows = nullptr;
    QWidget *m_notFoundBox = nullptr;
    QLabel *m_notFound = nullptr;
    QTabBar *m_tabs = nullptr;
    IconButton *m_searchToggle = nullptr;
    CustomTooltip *m_searchTip = nullptr;
    QStackedWidget *m_pages = nullptr;
    AppButton *m_save = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
