#pragma once

#include "api/friend/friend_session_api.h"
#include "models/friend_session.h"
#include "models/group_user.h"
#include "utils/keyed_rows.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace kivo {

class FriendRow;
class ImageLoader;
class LoadErrorLine;
class PagedRowList;

// The members of a group conversation beside its chat, loaded a page at a time as the member scrolls.
class GroupRightPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kLoadMoreDistance = 40;

    GroupRightPanel(FriendSession session, FriendSessionApi api, ImageLoader *images, QWidget *parent = nullptr);

    const QList<GroupUser> &members() const { return m_members; }
    bool isBusy() const { return m_busy; }
    bool hasMore() const { return m_hasMore; }
    int pageNumber() const { return m_page; }
    PagedRowList *list() const { return m_list; }
    FriendRow *row(const QString &userId) const;

    // Loads from page 1 again and completes when that load is done; nothing while a load runs.
    QCoro::Task<void> refresh();
    void loadMore();

private:
    static QCoro::Task<void> fetch(GroupRightPanel *self, bool reset);
    void syncRows();

    FriendSession m_session;
    FriendSessionApi m_api;
    ImageLoader *m_images;
    QList<GroupUser> m_members;
    bool m_busy = false;
    bool m_hasMore = true;
    bool m_failed = false;
    int m_page = 1;
    PagedRowList *m_list;
    LoadErrorLine *m_failure = nullptr;
    KeyedRows<FriendRow *> m_rows;
    TaskScope m_tasks;
};

} // namespace kivo
