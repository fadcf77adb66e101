#pragma once

#include "dialogs/confirm_dialog.h"
#include "models/sys/version_check_result.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace kivo {

namespace platform {
class InstallerRunner;
}
class UpdateCheckService;

enum class UpdateStatus { checking, updating };
enum class UpdateSubStatus { downloading, installing };

// The dark start screen: "正在检查更新..." while the check runs, then, when a newer version exists,
// its release notes and the download of its installer, which is started silently at the end.
class UpdatingPage : public QWidget {
    Q_OBJECT
public:
    UpdatingPage(UpdateStatus status, std::optional<VersionCheckResult> result, QWidget *parent = nullptr);
    ~UpdatingPage() override;

    // The running build's version text.
    static QString getCurrentVersion();

    // What the page works with; replaced by tests before the first turn of the event loop, when the
    // download starts.
    struct Environment {
        UpdateCheckService *service = nullptr;          // nothing is downloaded when null
        platform::InstallerRunner *installer = nullptr; // the system's when null
        QString tempFolder;                             // the system's temporary folder when empty
        std::function<qint64()> clock;                  // milliseconds; the steady clock when empty
        std::function<void()> closeWindow;              // closes the main window when empty
        std::function<bool()> restartClient;            // starts this program again when empty
    };
    Environment &environment() { return m_env; }

    UpdateStatus status() const { return m_status; }
    std::optional<double> progress() const { return m_progress; }
    std::optional<double> speed() const { return m_speed; }
    UpdateSubStatus subStatus() const { return m_subStatus; }
    QString progressText() const;
    QString subStatusText() const;
    // The retry question after a failure, while it is open.
    ConfirmDialog *retryDialog() const { return m_retryDialog; }

    // One progress report of the download (bytes received, total bytes or 0 and less when unknown).
    void reportProgress(qint64 received, qint64 total);

    // Asks whether to leave the update, as the close button does.
    void requestClose();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> downloadUpdatePackage();
    void fail(const QString &error);
    void showRetryDialog(const QString &error);
    void refresh();
    qint64 now() const;
    void closeWindow();
    QWidget *buildUpdatingForm();

    UpdateStatus m_status;
    std::optional<VersionCheckResult> m_result;
    Environment m_env;

    std::optional<double> m_progress;
    qint64 m_lastBytes = 0;
    std::optional<qint64> m_lastReportTime;
    std::optional<double> m_speed;
    UpdateSubStatus m_subStatus = UpdateSubStatus::downloading;
    QString m_notice; // replaces the sub-status text when installing is impossible here

    QWidget *m_dragStrip = nullptr;
    QWidget *m_closeButton = nullptr;
    QLabel *m_subStatusLabel = nullptr;
    QWidget *m_progressBar = nullptr;
    QLabel *m_progressLabel = nullptr;
    QPointer<ConfirmDialog> m_retryDialog;
    TaskScope m_tasks;
};

} // namespace kivo
