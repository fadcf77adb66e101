#pragma once

#include "models/wallet/user_order.h"
#include "pages/store/record_list.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class CommonTable;
class CloseButton;

// The member's orders page by page, filtered by status; shown in the store's dialog frame.
class ConsumeRecordPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxDialogWidth = 980;
    static constexpr int kPageSize = 20;

    explicit ConsumeRecordPage(ApiService &api, QWidget *parent = nullptr);

    OrderStatusFilter status() const { return m_status; }
    const QList<UserOrder> &records() const { return m_list.records(); }
    bool isLoading() const { return m_list.isLoading(); }
    CommonTable *table() const { return m_table; }
    QWidget *statusButton(OrderStatusFilter filter) const { return m_buttons.value(int(filter)); }
    CloseButton *closeButton() const { return m_close; }

    void onStatusChanged(OrderStatusFilter filter);
    void onTableReachBottom();

    // The texts of the cells of one order.
    static QString payTypeLabel(const QString &payType);
    static QStringList cellTexts(const UserOrder &order);

private:
    using List = RecordList<UserOrder>;
    void fetch(List::Request request);
    static QCoro::Task<void> runFetch(ConsumeRecordPage *self, ApiService *api, List::Request request,
                                      OrderStatusFilter filter);
    void render(int appendedFrom);

    ApiService &m_api;
    OrderStatusFilter m_status = OrderStatusFilter::ok;
    List m_list;
    CommonTable *m_table = nullptr;
    CloseButton *m_close = nullptr;
    QHash<int, QWidget *> m_buttons;
    TaskScope m_tasks;
};

} // namespace kivo
