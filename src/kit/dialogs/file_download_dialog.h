#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;

namespace kivo {

class CancelToken;
class PlatformService;
class Toaster;

// Downloads one file to a place the user picks, with progress, amount, speed and the outcome.
// Only its own close handling closes it: a click outside does nothing, Escape asks like the close button.
class FileDownloadDialog : public OverlayDialog {
    Q_OBJECT
public:
    FileDownloadDialog(QWidget *context, QString fileName, QString url, PlatformService &platform, Toaster &toasts);
    ~FileDownloadDialog() override;

    // Opens the dialog and starts the download; ends when the dialog closes.
    static QCoro::Task<void> show(QWidget *context, QString fileName, QString url, PlatformService *platform,
                                  Toaster *toasts);
    // The save dialog the desktop platform service asks with; a path, or "" when cancelled.
    static QCoro::Task<QString> pickSaveFile(QString title, QString suggestedName);

    // Timings (tests shorten them): the sampling tick, the close after success and after failure.
    void setTimings(int tickMs, int doneCloseMs, int failedCloseMs);
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    double progress() const { return m_progress; }
    QString statusText() const { return m_status; }
    bool isDownloading() const { return m_downloading; }
    double speedKiB() const { return m_speed; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QProgressBar *progressBar() const { return m_bar; }
    QWidget *closeButton() const { return m_closeButton; }
    QWidget *cancelButton() const { return m_cancelButton; }

    // Starts the download (show() does this once the dialog is open).
    void start() { m_tasks.start(startDownload()); }

    // The close button, "取消" and Escape.
    void handleCloseButtonClick();

    // One sampling tick, as the timer runs it.
    void tick();
    static QString formatSpeed(double kibPerSecond);

signals:
    // The transfer is over (done, failed or cancelled): nothing is left to cancel.
    void transferEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> startDownload();
    void calculateDownloadSpeed(qint64 received);
    QString formatProgress() const;
    void onComplete();
    void onError(const QString &message);
    void safeCloseDialog();
    bool isOnScreen() const;
    void refresh();
    qint64 now() const;

    QString m_fileName;
    QString m_url;
    PlatformService *m_platform;
    Toaster &m_toasts;
    CancelToken *m_cancelToken;
    QTimer m_timer;
    std::function<qint64()> m_clock;
    int m_doneCloseMs = 1000;
    int m_failedCloseMs = 3000;

    double m_progress = 0;
    QString m_status;
    bool m_downloading = false;
    std::optional<qint64> m_lastSampleTime;
    double m_speed = 0; // KiB per second
    qint64 m_lastSampledBytes = 0;
    bool m_userCancelled = false;
    bool m_ended = false; // the transfer reported its end (done or failed)
    bool m_closed = false;
    qint64 m_received = 0;
    qint64 m_total = 0;

    QLabel *m_statusLabel = nullptr;
    QProgressBar *m_bar = nullptr;
    QWidget *m_closeButton = nullptr;
    QWidget *m_cancelButton = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
