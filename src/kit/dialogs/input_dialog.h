#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;

namespace kivo {

class AppButton;
class TextButton;

struct InputDialogOptions {
    QString title;
    QString icon;
    QString confirmText;
    // Its result becomes the dialog's result; a throw keeps the dialog open with "操作失败: ...".
    std::function<QCoro::Task<std::optional<QString>>(QString)> onConfirm;
    // An error message for the trimmed text, or nothing when it is acceptable.
    std::function<std::optional<QString>(const QString &)> validator;
    QString prefixIcon;
    std::optional<QColor> prefixIconColor; // absent: the theme's icon colour
    std::optional<QColor> iconColor;       // absent: the primary colour
    QString hint;
    QString inputHint;
    QString initialValue;
    bool isFilename = false; // select the name without its last extension
    QString currentLocationText;
};

// A dialog with one text field, validated on submit. A click outside it does not close it.
class InputDialog : public OverlayDialog {
    Q_OBJECT
public:
    InputDialog(QWidget *context, InputDialogOptions options);

    // Opens the dialog; completes with onConfirm's result, or nothing when the user cancelled.
    static QCoro::Task<std::optional<QString>> show(QWidget *context, InputDialogOptions options);

    QLineEdit *field() const { return m_field; }
    QString errorText() const;
    bool isBusy() const { return m_busy; }
    AppButton *confirmButton() const { return m_confirm; }
    TextButton *cancelButton() const { return m_cancel; }

    void submit();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QCoro::Task<void>
    runSubmit(InputDialog *self, std::function<QCoro::Task<std::optional<QString>>(QString)> action, QString text);
    void setBusy(bool busy);
    void setError(const QString &error);

    InputDialogOptions m_options;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    AppButton *m_confirm = nullptr;
    TextButton *m_cancel = nullptr;
    bool m_busy = false;
    TaskScope m_tasks;
};

} // namespace kivo
