#pragma once

#include "models/channel/channel_invite.h"
#include "pages/channel/settings/settings_action_menu.h"
#include "pages/store/record_list.h"
#include "utils/task_scope.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace kivo {

struct ChannelServices;
class AppTextField;
class ApiService;
class ChannelProvider;
class ConfirmDialog;
class DropdownField;
class ImageLoader;
class InviteRecordsDialog;
class SettingsRowList;

// "邀请管理": the server's invitation links page by page, filtered by status and searched, each counting
// down to its expiry every second without a request; links can be revoked and their invitees listed.
class InviteSettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 500;
    static constexpr int kNearEnd = 200;

    InviteSettingsPage(const ChannelServices &services, QString channelId, QWidget *parent = nullptr);

    QString channelId() const { return m_channelId; }
    const QList<ChannelInvite> &invites() const { return m_list.records(); }
    QString statusFilter() const { return m_status; }
    bool isLoading() const { return m_list.isLoading(); }
    bool hasMore() const { return m_list.hasMore(); }
    DropdownField *statusDropdown() const { return m_filter; }
    AppTextField *searchField() const { return m_search; }
    SettingsRowList *rowList() const { return m_rows; }
    QTimer *searchTimer() { return &m_debounce; }
    // The time-left label of a row.
    QLabel *expireLabel(int row) const { return m_expireLabels.value(row); }
    QLabel *emptyHint() const { return m_emptyHint; }

    void chooseStatus(const QString &value);
    void loadInvites();
    void resetAndReload();
    QList<SettingsMenuItem> menuItems(int row);
    ConfirmDialog *disableInviteCode(int row);
    InviteRecordsDialog *showInviteRecords(int row);

    // Where the countdown reads the time; the system clock unless a test sets another. Refreshes the labels.
    void setClock(std::function<QDateTime()> now);

    // "已过期" once past, else the whole days, hours, minutes and seconds left.
    static QString formatExpireTime(const QDateTime &expireTime, const QDateTime &now);

private:
    using List = RecordList<ChannelInvite>;
    void fetch(List::Request request);
    static QCoro::Task<void> runFetch(InviteSettingsPage *self, ApiService *api, QString channelId, QString keyword,
                                      QString status, List::Request request);
    static QCoro::Task<void> runDisable(QPointer<InviteSettingsPage> self, ApiService *api, QString channelId,
                                        QString inviteId);
    void appendRows(qsizetype from);
    QWidget *buildRow(const ChannelInvite &invite, int index);
    void syncListState();
    void tick();

    ApiService &m_api;
    ChannelProvider &m_channels;
    ImageLoader *m_images;
    QString m_channelId;
    QString m_status = QStringLiteral("all");
    List m_list;
    QDateTime m_now;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QTimer m_debounce;
    QTimer m_countdown;
    DropdownField *m_filter = nullptr;
    AppTextField *m_search = nullptr;
    SettingsRowList *m_rows = nullptr;
    QLabel *m_emptyHint = nullptr;
    QList<QLabel *> m_expireLabels;
    TaskScope m_tasks;
};

} // namespace kivo
