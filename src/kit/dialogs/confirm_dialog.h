#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace kivo {

class AppButton;
class TextButton;

struct ConfirmDialogOptions {
    QString icon;                    // an icon name, shown before the title
    std::optional<QColor> iconColor; // absent: the primary colour
    // Run by the confirm button; the dialog stays busy until it ends and stays open when it throws.
    std::function<QCoro::Task<void>()> onConfirm;
    // Run after "取消" has closed the dialog.
    std::function<void()> onCancel;
    bool showCancel = true;
    // The action destroys data: the focus opens on "取消" and Enter presses that; only a press of "确定" confirms.
    bool destructive = false;
};

// A question or notice with "取消" and "确定". A click on the dimmed area closes it without a callback.
// Enter presses "确定" unless the action is destructive.
class ConfirmDialog : public OverlayDialog {
    Q_OBJECT
public:
    ConfirmDialog(QWidget *context, const QString &title, const QString &content, ConfirmDialogOptions options);

    bool isBusy() const { return m_busy; }
    AppButton *confirmButton() const { return m_confirm; }
    TextButton *cancelButton() const { return m_cancel; }
    QLabel *contentLabel() const { return m_content; }

    void confirm();
    void cancel();

private:
    static QCoro::Task<void> runConfirm(ConfirmDialog *self, std::function<QCoro::Task<void>()> action);
    void setBusy(bool busy);

    ConfirmDialogOptions m_options;
    QLabel *m_content = nullptr;
    AppButton *m_confirm = nullptr;
    TextButton *m_cancel = nullptr;
    bool m_busy = false;
    TaskScope m_tasks;
};

// Opens a confirm dialog over the window of `context` and returns at once.
ConfirmDialog *showConfirmDialog(QWidget *context, const QString &title, const QString &content,
                                 ConfirmDialogOptions options = {});

} // namespace kivo
