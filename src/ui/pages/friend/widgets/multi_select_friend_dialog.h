#pragma once

#include "api/friend/friend_relation_api.h"
#include "dialogs/overlay_dialog.h"
#include "models/friend_relation.h"
#include "utils/keyed_rows.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QTimer;

namespace kivo {

class AppButton;
class AppTextField;
class FriendListSkeleton;
class FriendRow;
class ImageLoader;
class LoadErrorView;
class PagedRowList;
class TextButton;

// Picks friends, with search and paging, and hands the chosen user ids to the caller's action; it
// closes once that action succeeds and stays open with the choice when it fails.
class MultiSelectFriendDialog : public OverlayDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString confirmText;
        // Gets the chosen user ids in the order they were chosen.
        std::function<QCoro::Task<void>(QStringList)> onConfirm;
    };
    static constexpr int kPageSize = 10;
    static constexpr int kSearchDelayMs = 400;
    static constexpr int kLoadMoreDistance = 40;

    MultiSelectFriendDialog(QWidget *context, FriendRelationApi api, ImageLoader *images, Options options);

    const QList<FriendInfo> &friends() const { return m_friends; }
    const QStringList &chosen() const { return m_chosen; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool hasMore() const { return m_hasMore; }
    int pageNumber() const { return m_page; }
    AppTextField *searchField() const { return m_search; }
    AppButton *confirmButton() const { return m_confirm; }
    TextButton *cancelButton() const { return m_cancel; }
    QLabel *countLabel() const { return m_count; }
    QLabel *emptyLabel() const { return m_empty; }
    LoadErrorView *errorView() const { return m_error; }
    FriendListSkeleton *skeleton() const { return m_skeleton; }
    PagedRowList *list() const { return m_list; }
    // What the list area shows now: the placeholder, the empty text or the list.
    QWidget *currentBody() const;
    FriendRow *row(const QString &userId) const;

    void toggle(const QString &userId);
    void loadMore();
    void confirm();

private:
    static QCoro::Task<void> fetch(MultiSelectFriendDialog *self, bool reset);
    static QCoro::Task<void> runConfirm(MultiSelectFriendDialog *self,
                                        std::function<QCoro::Task<void>(QStringList)> action, QStringList ids);
    void syncRows();
    void updateChoice();
    void updateBody();

    FriendRelationApi m_api;
    ImageLoader *m_images;
    Options m_options;
    QList<FriendInfo> m_friends;
    QStringList m_chosen;
    bool m_loading = true;
    bool m_hasMore = false;
    bool m_busy = false;
    int m_page = 1;
    RequestGeneration m_generation; // a new search outdates the pages of the one before

    AppTextField *m_search;
    QTimer *m_searchTimer;
    QStackedWidget *m_body;
    FriendListSkeleton *m_skeleton;
    QLabel *m_empty;
    LoadErrorView *m_error;
    bool m_failed = false; // the last load of an empty list failed
    PagedRowList *m_list;
    KeyedRows<FriendRow *> m_rows;
    QLabel *m_count;
    TextButton *m_cancel;
    AppButton *m_confirm;
    TaskScope m_tasks;
};

// Opens the picker so that a tap outside closes it, and returns at once.
MultiSelectFriendDialog *showMultiSelectFriendDialog(QWidget *context, FriendRelationApi api, ImageLoader *images,
                                                     MultiSelectFriendDialog::Options options);

} // namespace kivo
