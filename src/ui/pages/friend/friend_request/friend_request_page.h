#pragma once

#include "api/friend/friend_ask_api.h"
#include "models/friend_ask.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;
class QStackedWidget;

namespace kivo {

class AppButton;
class FriendListSkeleton;
class ImageLoader;
class Toaster;
class OverlayDialog;

// The "request" tab: requests made to the member (answerable while open) and the member's own.
class FriendRequestPage : public QWidget {
    Q_OBJECT
public:
    enum Tab { received = 0, sent = 1 };
    static const QStringList &tabLabels();
    static constexpr int kCellWidth = 225;
    static int columnsFor(int width);

    FriendRequestPage(FriendAskApi api, Toaster &toasts, ImageLoader *images, QWidget *parent = nullptr);

    Tab currentTab() const { return m_tab; }
    void setCurrentTab(Tab tab);
    const QList<FriendAsk> &requests(Tab tab) const { return m_lists[tab]; }
    bool isLoading(Tab tab) const { return m_loading[tab]; }
    QString errorText(Tab tab) const { return m_errors[tab]; }
    QWidget *header(Tab tab) const { return m_headers[tab]; }
    // What the body shows: "skeleton", "error", "empty" or "grid".
    QString bodyKind() const;
    FriendListSkeleton *skeleton() const { return m_skeleton; }
    AppButton *retryButton() const { return m_retry; }
    // The card of a request in the selected tab, by id.
    QWidget *card(const QString &id) const { return m_cards.value(id); }
    int columnCount() const { return m_columns; }

    // Reloads the selected tab (pull-to-refresh and the retry button).
    void refreshCurrentTab();
    void acceptRequest(const FriendAsk &ask);
    void rejectRequest(const FriendAsk &ask);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<void> loadAll(FriendRequestPage *self, FriendAskApi api);
    static QCoro::Task<void> loadTab(FriendRequestPage *self, FriendAskApi api, Tab tab);
    static QCoro::Task<void> answer(QPointer<FriendRequestPage> self, FriendAskApi api, FriendAsk ask, bool accept);
    // The page's own two-button dialog: true when the member confirmed.
    static QCoro::Task<bool> showConfirm(QPointer<FriendRequestPage> self, QString button, QString content,
                                         bool accepting, QString title);
    void render();
    void buildGrid();

    FriendAskApi m_api;
    Toaster &m_toasts;
    ImageLoader *m_images;
    Tab m_tab = received;
    std::array<QList<FriendAsk>, 2> m_lists;
    std::array<bool, 2> m_loading{false, false};
    std::array<QString, 2> m_errors;
    std::array<QWidget *, 2> m_headers{};
    QHash<QString, QWidget *> m_cards;
    int m_columns = 1;

    QStackedWidget *m_body;
    FriendListSkeleton *m_skeleton;
    QWidget *m_error;
    AppButton *m_retry;
    QWidget *m_empty;
    QWidget *m_gridHost;
    QGridLayout *m_grid;
    TaskScope m_tasks;
};

} // namespace kivo
