#pragma once

#include "models/pagination.h"
#include "models/user/user_rebate_record.h"
#include "models/user/user_son_user.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

namespace kivo {

class ApiService;
class AppButton;
class CommonTable;
class ImageLoader;
class LoadErrorLine;
class Toaster;
class TextButton;

// "邀请码": the rebate total, the invitation code and link, and the rebate records and invited users
// in two paged tables.
class InviteCodePageContent : public QWidget {
    Q_OBJECT
public:
    // `siteUrl`: the platform web site the invitation link points at.
    InviteCodePageContent(ApiService &api, ImageLoader &images, Toaster &toasts, QString siteUrl,
                          QWidget *parent = nullptr);

    static constexpr int kPageSize = 10;

    QLabel *rebateLabel() const { return m_rebate; }
    QLabel *codeLabel() const { return m_code; }
    AppButton *copyButton() const { return m_copy; }
    CommonTable *rebateTable() const { return m_rebates.table; }
    CommonTable *sonUserTable() const { return m_sons.table; }
    int selectedTab() const { return m_tab; }
    void selectTab(int tab);
    QString inviteLink() const;

private:
    // One paged table: its rows come from `load` page by page.
    struct PagedTable {
        CommonTable *table = nullptr;
        int page = 1;
        bool loading = false;
        bool hasMore = true;
        int rows = 0;
    };

    static QCoro::Task<void> loadInviteInfo(InviteCodePageContent *self, ApiService *api);
    static QCoro::Task<void> loadRebates(InviteCodePageContent *self, ApiService *api, bool append);
    static QCoro::Task<void> loadSonUsers(InviteCodePageContent *self, ApiService *api, bool append);
    void setTableLoading(PagedTable &table, bool loading);
    void onEndReached(PagedTable &table, bool rebates);
    void showRebates(const PaginationResult<UserRebateRecord> &page, bool append);
    void showSonUsers(const PaginationResult<UserSonUser> &page, bool append);
    QWidget *userCell(const QString &headPortrait, const QString &nickname, const QString &code);
    void copyLink();

    ApiService &m_api;
    ImageLoader &m_images;
    Toaster &m_toasts;
    QString m_siteUrl;
    QLabel *m_rebate = nullptr;
    QLabel *m_code = nullptr;
    AppButton *m_copy = nullptr;
    LoadErrorLine *m_infoFailure = nullptr;
    QLabel *m_tabTitle = nullptr;
    TextButton *m_rebateTab = nullptr;
    TextButton *m_sonTab = nullptr;
    QStackedLayout *m_tables = nullptr;
    PagedTable m_rebates;
    PagedTable m_sons;
    int m_tab = 0;
    bool m_codeLoaded = false;
    TaskScope m_tasks;
};

} // namespace kivo
