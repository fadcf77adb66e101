#pragma once

#include "api/channel/channel_override_api.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class ApiService;
class AppTextField;
class BusySpinner;
class HoverableMemberItem;
class ImageLoader;
class RoleItem;

// The searchable, paged list of a group's or channel's roles and members that an override editor
// adds entries from. Each search starts again at page 1; only the latest search's replies apply.
class GroupRoleMemberPopup : public QWidget {
    Q_OBJECT
public:
    // Exactly one of the two is set.
    using OnSelected = std::function<void(std::optional<ChannelRole>, std::optional<ChannelSonRoleUser>)>;

    static inline const QString kGroupType = QStringLiteral("son_group");
    static inline const QString kChannelType = QStringLiteral("son_channel");
    static constexpr int kPageSize = 20;
    static constexpr int kHeight = 300;
    static constexpr int kEndSlack = 40; // the next page loads this close to the list's end

    // `type` "son_group" reads a group's candidates; anything else a channel's.
    GroupRoleMemberPopup(ApiService &api, ImageLoader *images, QString targetId, QString type, OnSelected onSelected,
                         QWidget *parent = nullptr);

    QString keyword() const { return m_keyword; }
    int currentPage() const { return m_page; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<ChannelRole> &roles() const { return m_roles; }
    const QList<ChannelSonRoleUser> &members() const { return m_members; }

    AppTextField *searchField() const { return m_search; }
    QWidget *clearButton() const { return m_clear; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QScrollArea *list() const { return m_scroll; }
    QLabel *rolesHeader() const { return m_rolesHeader; }
    QLabel *membersHeader() const { return m_membersHeader; }
    QList<RoleItem *> roleRows() const { return m_roleRows; }
    QList<HoverableMemberItem *> memberRows() const { return m_memberRows; }
    BusySpinner *moreSpinner() const { return m_moreSpinner; }

    // What the search field and the list's scrolling do.
    void search(const QString &text);
    void onScroll();

private:
    QCoro::Task<void> loadData(bool loadMore);
    QCoro::Task<ChannelSonRoleUserResult> request(int page);
    void showState();
    void rebuildRows();
    void appendMembers(const QList<ChannelSonRoleUser> &members);
    void applyTheme();

    ApiService &m_api;
    ImageLoader *m_images;
    QString m_targetId;
    QString m_type;
    OnSelected m_onSelected;

    QString m_keyword;
    int m_page = 1;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_hasMore = false;
    std::optional<QString> m_error;
    QList<ChannelRole> m_roles;
    QList<ChannelSonRoleUser> m_members;
    RequestGeneration m_generation;

    AppTextField *m_search = nullptr;
    QWidget *m_clear = nullptr;
    QStackedWidget *m_body = nullptr;
    BusySpinner *m_spinner = nullptr;
    QLabel *m_errorLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_rolesHeader = nullptr;
    QLabel *m_membersHeader = nullptr;
    QList<RoleItem *> m_roleRows;
    QList<HoverableMemberItem *> m_memberRows;
    BusySpinner *m_moreSpinner = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
