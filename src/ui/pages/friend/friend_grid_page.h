#pragma once

#include "api/friend/friend_relation_api.h"
#include "models/friend_relation.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace kivo {

class BusySpinner;
class FriendCard;
class FriendListSkeleton;
class ImageLoader;
class LoadErrorView;
class Toaster;
class Navigator;

// The common body of the online and all-friends tabs: a paged grid of friend cards that loads its
// first page when created and the next one when scrolled near its end.
class FriendGridPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;
    static constexpr int kTileMaxWidth = 360;
    static constexpr int kGap = 12;
    static constexpr int kMargin = 16;
    static constexpr int kSkeletonCellWidth = 260;
    static constexpr int kSkeletonRows = 4;
    static constexpr int kLoadMoreDistance = 100;

    ~FriendGridPage() override;

    // Columns of the grid for the width inside its margins, and of the placeholder for the pane's width.
    static int gridColumns(int width);
    static int skeletonColumns(int width);

    const QList<FriendInfo> &friends() const { return m_friends; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    int pageNumber() const { return m_page; }
    int columnCount() const { return m_columns; }
    const QList<FriendCard *> &cards() const { return m_cards; }
    QScrollArea *scrollArea() const { return m_scroll; }
    FriendListSkeleton *skeleton() const { return m_skeleton; }
    QWidget *emptyView() const { return m_empty; }
    // Shown in place of the empty view when the first page failed.
    LoadErrorView *errorView() const { return m_error; }
    QWidget *spinnerCell() const { return m_spinnerCell; }
    // What the body shows now: the placeholder, the failure, the empty view or the grid.
    QWidget *currentBody() const;

    // The first page again (what pull-to-refresh runs); nothing while a first page loads.
    void refresh();
    void loadMore();
    // Asks to remove a friend after the member confirmed.
    void deleteFriend(const FriendInfo &info);

protected:
    struct Look {
        QString emptyIcon;
        QString emptyText;
    };
    FriendGridPage(FriendRelationApi api, Navigator &navigator, Toaster &toasts, ImageLoader *images, Look look,
                   QWidget *parent);

    virtual QCoro::Task<PaginationResult<FriendInfo>> request(FriendRelationApi api, PaginationParams page) = 0;
    virtual QString statusText(const FriendInfo &info) const = 0;
    virtual std::optional<bool> onlineMark(const FriendInfo &info) const = 0;

    // Starts the first load; subclasses call it once they are fully built.
    void start();
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<void> loadFirst(FriendGridPage *self);
    static QCoro::Task<void> loadNext(FriendGridPage *self);
    static QCoro::Task<void> removeFriend(QPointer<FriendGridPage> self, FriendRelationApi api, QString userId,
                                          QString nickname);
    void onScroll();
    void syncCards();
    void layoutGrid();
    void updateBody();
    FriendCard *makeCard(const FriendInfo &info);
    void openConversation(qsizetype index);
    void updateCurrentCard();

    FriendRelationApi m_api;
    Navigator &m_navigator;
    Toaster &m_toasts;
    ImageLoader *m_images;
    QList<FriendInfo> m_friends;
    QList<FriendCard *> m_cards;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_failed = false;
    RequestGeneration m_loads;
    bool m_hasMore = true;
    int m_page = 1;
    int m_columns = 1;
    qsizetype m_current = 0; // the card the keys move and open
    bool m_laying = false;

    QStackedWidget *m_body;
    FriendListSkeleton *m_skeleton;
    QWidget *m_empty;
    LoadErrorView *m_error;
    QScrollArea *m_scroll;
    QWidget *m_grid;
    QWidget *m_spinnerCell;
    TaskScope m_tasks;
};

} // namespace kivo
