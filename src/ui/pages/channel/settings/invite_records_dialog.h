#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/channel/channel_invite_record.h"
#include "pages/store/record_list.h"
#include "utils/task_scope.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class ImageLoader;
class SettingsRowList;

// "受邀人记录": who joined through one invitation link, page by page as the list is scrolled.
class InviteRecordsDialog : public OverlayDialog {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kNearEnd = 100;
    static constexpr QSize kSize{600, 500};

    InviteRecordsDialog(QWidget *context, ApiService &api, ImageLoader *images, QString channelId,
                        QString channelInviteId);

    const QList<ChannelInviteRecord> &records() const { return m_list.records(); }
    bool isLoading() const { return m_list.isLoading(); }
    bool hasMore() const { return m_list.hasMore(); }
    SettingsRowList *rowList() const { return m_rows; }

    void loadRecords();

    // "存在" or "已退出"; "从未活跃" or the last activity.
    static QString presenceText(const ChannelInviteRecord &record);
    static QString activeText(const ChannelInviteRecord &record);

protected:
    QRect panelGeometry(const QSize &hint) const override;

private:
    using List = RecordList<ChannelInviteRecord>;
    static QCoro::Task<void> runFetch(InviteRecordsDialog *self, ApiService *api, QString channelId,
                                      QString channelInviteId, List::Request request);
    QWidget *buildRow(const ChannelInviteRecord &record);
    void syncListState();

    ApiService &m_api;
    ImageLoader *m_images;
    QString m_channelId;
    QString m_channelInviteId;
    List m_list;
    SettingsRowList *m_rows = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
