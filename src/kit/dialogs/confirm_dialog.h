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
    // A question whose "确定" only moves on (a notice, a way to the next page): it opens on "确定" and Enter presses
    // that. Every other question opens on "取消", so a stray or held Enter deletes, leaves, resets or spends nothing;
    // only a press of "确定" confirms.
    bool enterConfirms = false;
};

// A question or notice with "取消" and "确定". A click on the dimmed area closes it without a callback.
// It opens on "取消" unless it is told Enter confirms or has no "取消"; then Enter presses "确定".
class ConfirmDialog : public OverlayDialog {
    Q_OBJECT
public:
    ConfirmDialog(QWidget *context, const QString &title, const QString &content, ConfirmDialogOptions options);

    bool isBusy() const { return m_busy; }
    AppButton *confirmButton() const { return m_confirm; }
    TextButton *cancelButton() const { return m_cancel; }
    // Whether the question opens on "确定": a notice without "取消", or one told Enter confirms.
    bool opensOnConfirm() const { return !m_cancel || m_options.enterConfirms; }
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
