#pragma once

#include "cloud_server/cloud_server_services.h"
#include "utils/keyed_rows.h"

#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class AppButton;
class PullToRefresh;
class ServerCard;

// The home page's list of rented servers: the placeholder while the list loads, the error view with "重试",
// the no-server page, or one card per server. Loads the list when made; the cards follow their records in
// place, so a statistics event redraws one card and nothing else.
class ServerList : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, error, empty, list };

    explicit ServerList(CloudServerServices services, QWidget *parent = nullptr);

    View view() const { return m_view; }
    ServerCard *card(const QString &serverId) const;
    QList<ServerCard *> cards() const { return m_rows.rows(); }
    QWidget *currentView() const;
    QLabel *errorLabel() const { return m_errorText; }
    AppButton *retryButton() const { return m_retry; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // The list's own load: "重试", pull to refresh and the load after the first frame.
    void load();

private:
    void sync();
    void syncCards();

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
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    KeyedRows<ServerCard *> m_rows;
};

} // namespace kivo
