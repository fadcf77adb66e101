#pragma once

#include "cloud_server/cloud_server_services.h"
#include "models/cloud/cloud_server.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace kivo {

class AppButton;
class ArrowKeyGroup;
class ServerCard;

// The home page's list of rented servers: the placeholder while the list loads, the error view with "重试",
// the no-server page, or the cards. Loads the list when made. Cards exist only for the servers in and near the
// view and are handed to other servers as the list scrolls, so a list of any length costs a screenful of cards;
// a card follows its record in place, so a statistics event redraws one card and nothing else. The arrows move
// the focus from card to card (scrolling as they go), Enter opens the focused one, Tab reaches its address and
// power buttons.
class ServerList : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, error, empty, list };

    explicit ServerList(CloudServerServices services, QWidget *parent = nullptr);

    View view() const { return m_view; }
    // The card of a server while one is made for it (it is in or near the view), else null.
    ServerCard *card(const QString &serverId) const;
    // The cards made, in list order.
    QList<ServerCard *> cards() const;
    QWidget *currentView() const;
    QLabel *errorLabel() const { return m_errorText; }
    AppButton *retryButton() const { return m_retry; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The place of a server in the list; -1 when it is not listed.
    int indexOf(const QString &serverId) const { return m_index.value(serverId, -1); }
    // Scrolls until the server at `index` shows whole and gives its card the focus.
    void focusServer(int index);

    // The list's own load: "重试", pull to refresh and the load after the first frame.
    void load();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void syncServers();
    void layoutCards();
    void updateBar();
    int cardHeight();
    int pitch() { return cardHeight() + m_spacing; }

    CloudServerServices m_services;
    View m_view = View::loading;
    // Made, its first load not yet asked for: the placeholder, not a flash of the no-server page.
    bool m_firstLoadPending = true;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_error = nullptr;
    QLabel *m_errorText = nullptr;
    AppButton *m_retry = nullptr;
    QWidget *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    ArrowKeyGroup *m_arrows = nullptr;
    int m_margin = 0;
    int m_spacing = 0;
    int m_cardHeight = 0;
    bool m_layingOut = false;
    // The servers in list order and each one's place; the cards made, by server.
    QList<cloud::CloudServerConstPtr> m_servers;
    QHash<QString, int> m_index;
    QHash<QString, ServerCard *> m_cards;
    TaskScope m_tasks;
};

} // namespace kivo
