#include "pages/account/update_log_page_content.h"

#include "api/sys/sys_version_api.h"
#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/account/account_page_kit.h"
#include "services/app_exit_service.h"
#include "toasts/toaster.h"
#include "utils/date_formatter.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"
#include "views/safe_html_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kivo {

namespace {
const QString kCheckText = QStringLiteral("检查更新");
const QString kUpdateTitle = QStringLiteral("发现新版本");
const QString kUpdateFallback = QStringLiteral("检测到新版本，是否立即重启更新？");
} // namespace

UpdateLogPageContent::UpdateLogPageContent(ApiService &api, QString appVersion, AppExitService &exit, Toaster &toasts,
                                           QWidget *parent)
    : QWidget(parent), m_api(api), m_appVersion(std::move(appVersion)), m_exit(exit), m_toasts(toasts) {
    setObjectName(QStringLiteral("UpdateLogPageContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    column->addWidget(account_kit::pageTitle(QStringLiteral("更新日志"), this));
    m_version = new QLabel(QStringLiteral("当前版本: V") + m_appVersion, this);
    m_version->setObjectName(QStringLiteral("currentVersion"));
    column->addWidget(m_version);

    auto *row = new QHBoxLayout;
    row->addWidget(account_kit::secondaryLabel(QStringLiteral("记录点滴，记录你我成长的脚步。"), 14, this), 1);
    AppButtonOptions check;
    check.text = kCheckText;
    check.height = 36;
    check.padding = {16, 0, 16, 0};
    check.onPressed = [this] { m_tasks.start(checkForUpdate(this, &m_api, m_appVersion, &m_exit)); };
    m_check = new AppButton(check, this);
    m_check->setObjectName(QStringLiteral("checkUpdateButton"));
    row->addWidget(m_check);
    column->addLayout(row);

    auto *box = new QWidget(this);
    m_box = new QStackedLayout(box);
    auto *spinnerHost = new QWidget(box);
    auto *spinnerLayout = new QVBoxLayout(spinnerHost);
    m_spinner = new BusySpinner(32, 3, std::nullopt, spinnerHost);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_empty = account_kit::secondaryLabel(QStringLiteral("暂无更新记录"), 14, box);
    m_empty->setAlignment(Qt::AlignCenter);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { reload(); }, box);
    m_history = new SafeHtmlView(box);
    m_history->setObjectName(QStringLiteral("updateHistory"));
    m_box->addWidget(spinnerHost);
    m_box->addWidget(m_empty);
    m_box->addWidget(m_error);
    m_spinnerHost = spinnerHost;
    m_box->addWidget(m_history);
    column->addWidget(box, 1);

    m_tasks.start(loadHistory(this, &m_api));
}

QString UpdateLogPageContent::historyHtml(const QList<VersionRecord> &records) {
    QString html;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const VersionRecord &record = records.at(i);
        const QString heading =
            QStringLiteral("V%1 更新记录 (%2)").arg(record.appVersion, DateFormatter::formatYMD(record.createTime));
        html += QStringLiteral("<h3>%1</h3>").arg(heading.toHtmlEscaped());
        html += QStringLiteral("<div>%1</div>").arg(record.content);
        if (i + 1 < records.size())
            html += QStringLiteral("<hr/>");
    }
    return html;
}

void UpdateLogPageContent::showRecords(const QList<VersionRecord> &records) {
    m_loading = false;
    if (records.isEmpty()) {
        m_box->setCurrentWidget(m_empty);
        return;
    }
    m_history->setHtmlContent(historyHtml(records));
    m_box->setCurrentWidget(m_history);
}

void UpdateLogPageContent::showFailure() {
    m_loading = false;
    m_box->setCurrentWidget(m_error);
}

void UpdateLogPageContent::reload() {
    m_loading = true;
    m_box->setCurrentWidget(m_spinnerHost);
    m_tasks.start(loadHistory(this, &m_api));
}

void UpdateLogPageContent::setChecking(bool checking) { m_check->setLoading(checking); }

QCoro::Task<void> UpdateLogPageContent::loadHistory(UpdateLogPageContent *self, ApiService *api) {
    std::optional<QList<VersionRecord>> records;
    try {
        SysVersionApi versions(*api);
        auto loading = versions.getVersionRecord();
        records = co_await self->m_tasks.guard(std::move(loading));
    } catch (const std::exception &) {
        // The REST client has shown its toast; the box offers another try.
    }
    if (records)
        self->showRecords(*records);
    else
        self->showFailure();
}

QCoro::Task<void> UpdateLogPageContent::checkForUpdate(UpdateLogPageContent *self, ApiService *api, QString version,
                                                       AppExitService *exit) {
    self->setChecking(true);
    std::optional<VersionCheckResult> result;
    try {
        SysVersionApi versions(*api);
        auto checking = versions.checkUpdate(version);
        result = co_await self->m_tasks.guard(std::move(checking));
    } catch (const std::exception &) {
        // A failed check only makes the button usable again.
    }
    self->setChecking(false);
    if (!result)
        co_return;
    if (!result->isUpdate) {
        self->m_toasts.showSuccess(QStringLiteral("当前已是最新版本"));
        co_return;
    }
    ConfirmDialogOptions options;
    // The normal exit leaves the room and stops the local services; the next start installs.
    options.onConfirm = [exit] { return exit->handleExitAction(ExitAction::close); };
    const QString content = result->content.value_or(QString());
    auto *dialog = showConfirmDialog(self, kUpdateTitle, content.isEmpty() ? kUpdateFallback : content, options);
    dialog->contentLabel()->setTextFormat(Qt::PlainText);
}

} // namespace kivo
