#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;

namespace kivo {
class ApiService;
class AppButton;
class BusySpinner;
} // namespace kivo

namespace kivo::cloud {

// Unpacks one archive on the server and waits for it. A click outside never closes it; while the request runs
// it offers no button at all.
class DecompressWaitingDialog : public OverlayDialog {
    Q_OBJECT
public:
    enum class State { running, done, failed };

    DecompressWaitingDialog(QWidget *context, ApiService &api, QString serverId, QString path, QString fileName,
                            std::function<void()> onCompleted);

    // Opens the dialog, starts the decompression and completes when the dialog has closed.
    static QCoro::Task<void> show(QWidget *context, ApiService *api, QString path, QString fileName,
                                  std::function<void()> onCompleted, QString serverId);

    State state() const { return m_state; }
    QString title() const;
    QString message() const;
    QString detail() const;
    // "确定" after success, "关闭" after a failure; null while running.
    AppButton *actionButton() const { return m_action; }

private:
    static QCoro::Task<void> run(DecompressWaitingDialog *self, ApiService *api, QString serverId, QString path,
                                 QString fileName);
    void finishWith(State state, const QString &detail);
    void setTitle(const QString &icon, const QColor &color, const QString &title);

    std::function<void()> m_onCompleted;
    State m_state = State::running;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_detail = nullptr;
    BusySpinner *m_spinner = nullptr;
    QHBoxLayout *m_actions = nullptr;
    AppButton *m_action = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo::cloud
