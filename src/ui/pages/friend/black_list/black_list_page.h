#pragma once

#include "api/user/user_blacklist_api.h"
#include "models/user/user_blacklist.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace kivo {

class AppButton;
class ImageLoader;
class Toaster;

// The "blacklist" tab: the users the member blocked, in pages of 50, each removable after a question.
class BlackListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;

    // `images` loads the blocked users' pictures; without it every card shows its placeholder.
    BlackListPage(UserBlacklistApi api, Toaster &toasts, ImageLoader *images, QWidget *parent = nullptr);

    const QList<UserBlacklist> &entries() const { return m_entries; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    int pageNumber() const { return m_page; }
    QString errorText() const { return m_error; }
    // "spinner", "error", "empty" or "grid".
    QString bodyKind() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    const QList<QWidget *> &cards() const { return m_cards; }
    AppButton *retryButton() const { return m_retry; }

    void reload();
    void loadMore();
    // Asks before removing the entry of that id; nothing when it is gone.
    void removeEntry(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<void> loadFirst(BlackListPage *self, UserBlacklistApi api);
    static QCoro::Task<void> loadNext(BlackListPage *self, UserBlacklistApi api);
    static QCoro::Task<void> remove(QPointer<BlackListPage> self, UserBlacklistApi api, QString id);
    void render();
    void syncCards();
    void layoutGrid();
    void onScroll();

    UserBlacklistApi m_api;
    Toaster &m_toasts;
    ImageLoader *m_images;
    QList<UserBlacklist> m_entries;
    QList<QWidget *> m_cards;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    bool m_laying = false;
    int m_page = 1;
    QString m_error;

    QStackedWidget *m_body;
    QLabel *m_errorText;
    AppButton *m_retry;
    QScrollArea *m_scroll;
    QWidget *m_grid;
    QWidget *m_spinnerCell;
    TaskScope m_tasks;
};

} // namespace kivo
