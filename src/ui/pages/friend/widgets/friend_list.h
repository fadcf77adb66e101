#pragma once

#include "api/friend/friend_relation_api.h"
#include "models/friend_relation.h"
#include "utils/keyed_rows.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QTimer;

namespace kivo {

class AppButton;
class AppTextField;
class FriendRow;
class ImageLoader;
class InviteFriendListSkeleton;
class LoadErrorView;
class PagedRowList;

// The friend picker of invitation dialogs: a search field over the member's friends, page by page,
// each row with an invite button. It sends nothing itself: a press asks the owner through
// inviteRequested(), and the owner hands back who is invited and who is being invited.
class FriendList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kSearchDelayMs = 500;
    static constexpr int kLoadMoreDistance = 100;
    static constexpr int kSkeletonRows = 8;

    FriendList(FriendRelationApi api, ImageLoader *images, QWidget *parent = nullptr);

    // The owner's state, by the friends' conversation ids; the rows redraw from it.
    void setInvitationState(QSet<QString> invited, QSet<QString> inviting);

    const QList<FriendInfo> &friends() const { return m_friends; }
    bool isLoading() const { return m_loading; }
    bool isFirstLoad() const { return m_firstLoad; }
    bool hasMore() const { return m_hasMore; }
    int pageNumber() const { return m_page; }
    const QString &keyword() const { return m_keyword; }
    AppTextField *searchField() const { return m_search; }
    PagedRowList *list() const { return m_list; }
    InviteFriendListSkeleton *skeleton() const { return m_skeleton; }
    QLabel *emptyLabel() const { return m_empty; }
    LoadErrorView *errorView() const { return m_error; }
    // What the list area shows now: the placeholder, the empty text or the list.
    QWidget *currentBody() const;
    FriendRow *row(const QString &sessionId) const;
    AppButton *inviteButton(const QString &sessionId) const;

    // The next page, unless one is loading or none remains.
    void loadMore();

signals:
    void inviteRequested(const kivo::FriendInfo &info);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Asks the owner to invite the friend, unless invited or being invited.
    void invite(const QString &sessionId);
    // The row that is the list's tab stop: the last one focused while it is listed, else the first.
    QString currentRow() const;
    void updateStops();
    // A reload starts at page 1 even while a page loads; the older answer is then dropped.
    void load(bool reload);
    static QCoro::Task<void> fetch(FriendList *self, quint64 ticket, int page, QString keyword, bool reload);
    void syncRows();
    void applyButton(AppButton *button, const QString &sessionId) const;
    void updateBody();

    FriendRelationApi m_api;
    ImageLoader *m_images;
    QSet<QString> m_invited;
    QSet<QString> m_inviting;
    QList<FriendInfo> m_friends;
    bool m_loading = false;
    bool m_firstLoad = true;
    bool m_hasMore = true;
    bool m_failed = false; // the last load of an empty list failed
    int m_page = 1;
    QString m_keyword;
    QString m_current; // the conversation id of the row that is the list's stop
    RequestGeneration m_generation;

    AppTextField *m_search;
    QTimer *m_searchTimer;
    QStackedWidget *m_body;
    InviteFriendListSkeleton *m_skeleton;
    QLabel *m_empty;
    LoadErrorView *m_error;
    PagedRowList *m_list;
    KeyedRows<FriendRow *> m_rows;
    TaskScope m_tasks;
};

} // namespace kivo
