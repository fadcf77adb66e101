#pragma once

#include "models/sys/version_record.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

namespace kivo {

class ApiService;
class AppButton;
class AppExitService;
class LoadErrorView;
class Toaster;
class SafeHtmlView;

// "更新日志": the running version, the release history and the manual update check.
class UpdateLogPageContent : public QWidget {
    Q_OBJECT
public:
    UpdateLogPageContent(ApiService &api, QString appVersion, AppExitService &exit, Toaster &toasts,
                         QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }
    AppButton *checkButton() const { return m_check; }
    bool isLoading() const { return m_loading; }
    // The history as shown; empty while loading or when there is none.
    SafeHtmlView *historyView() const { return m_history; }
    QLabel *emptyLabel() const { return m_empty; }
    LoadErrorView *errorView() const { return m_error; }
    QWidget *spinner() const { return m_spinner; }

    static QString historyHtml(const QList<VersionRecord> &records);

private:
    static QCoro::Task<void> loadHistory(UpdateLogPageContent *self, ApiService *api);
    static QCoro::Task<void> checkForUpdate(UpdateLogPageContent *self, ApiService *api, QString version,
                                            AppExitService *exit);
    void showRecords(const QList<VersionRecord> &records);
    void showFailure();
    void reload();
    void setChecking(bool checking);

    ApiService &m_api;
    QString m_appVersion;
    AppExitService &m_exit;
    Toaster &m_toasts;
    QLabel *m_version = nullptr;
    AppButton *m_check = nullptr;
    QStackedLayout *m_box = nullptr;
    QWidget *m_spinner = nullptr;
    QLabel *m_empty = nullptr;
    LoadErrorView *m_error = nullptr;
    QWidget *m_spinnerHost = nullptr;
    SafeHtmlView *m_history = nullptr;
    bool m_loading = true;
    TaskScope m_tasks;
};

} // namespace kivo
