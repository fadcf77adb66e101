#pragma once

#include "models/wallet/sys_cdk_record.h"
#include "pages/store/record_list.h"
#include "pages/store/store_services.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace kivo {

class AppButton;
class CommonTable;
class OverlayDialog;
class CloseButton;

// Redeems a code and lists the codes redeemed; shown in the store's dialog frame.
class CDKPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxDialogWidth = 880;
    static constexpr int kPageSize = 10;

    explicit CDKPage(StoreServices services, QWidget *parent = nullptr);

    QLineEdit *codeField() const { return m_field; }
    AppButton *exchangeButton() const { return m_exchange; }
    CommonTable *table() const { return m_table; }
    CloseButton *closeButton() const { return m_close; }
    bool isExchanging() const { return m_isExchanging; }
    bool isLoading() const { return m_list.isLoading(); }
    const QList<SysCdkRecord> &records() const { return m_list.records(); }

    void handleExchange();
    void onTableReachBottom();

    static QString itemLabel(const QString &item);
    // "--" without a time; a text that is no date-time is shown as it came.
    static QString timeText(const std::optional<QString> &updateTime);
    static QStringList cellTexts(const SysCdkRecord &record);

private:
    using List = RecordList<SysCdkRecord>;
    void fetch(List::Request request);
    static QCoro::Task<void> runFetch(CDKPage *self, ApiService *api, List::Request request);
    static QCoro::Task<void> runExchange(CDKPage *self, ApiService *api, QString code);
    void renderTable(int appendedFrom);
    void setExchanging(bool exchanging);

    StoreServices m_services;
    List m_list;
    bool m_isExchanging = false;
    QLineEdit *m_field = nullptr;
    AppButton *m_exchange = nullptr;
    CommonTable *m_table = nullptr;
    CloseButton *m_close = nullptr;
    TaskScope m_tasks;
};

// The redeem-code dialog of the store and the title bar.
OverlayDialog *showCdkDialog(QWidget *context, const StoreServices &services);

} // namespace kivo
