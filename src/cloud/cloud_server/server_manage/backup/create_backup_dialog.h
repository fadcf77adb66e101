#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QMap>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;

namespace kivo {

class ApiService;
class AppButton;
class AppTextField;
class TextButton;
class ToggleSwitch;

// Asks for a new backup's name, the paths to leave out and whether it starts locked, and creates it. A failure
// stays in the dialog; a click outside closes it without creating.
class CreateBackupDialog : public OverlayDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 30;
    using Result = QMap<QString, QString>; // "name", "excludeFiles", "isLocked" ("true" or "false")

    CreateBackupDialog(QWidget *context, ApiService &api, QString serverId);

    // Opens the dialog; the result once a backup was created, nothing when it was closed without.
    static QCoro::Task<std::optional<Result>> show(QWidget *context, ApiService *api, QString serverId);

    AppTextField *nameField() const { return m_name; }
    QPlainTextEdit *ignoredField() const { return m_ignored; }
    ToggleSwitch *lockSwitch() const { return m_lock; }
    AppButton *createButton() const { return m_create; }
    TextButton *cancelButton() const { return m_cancel; }
    QString nameError() const;
    QString errorText() const; // the failure shown in the dialog
    bool isSubmitting() const { return m_submitting; }

    void submit();

    // The text of the name as typed decides; an empty text when it is acceptable.
    static QString validateName(const QString &name);

private:
    QCoro::Task<void> submitForm();
    void setSubmitting(bool submitting);
    void setError(const QString &error);

    ApiService &m_api;
    QString m_serverId;
    bool m_submitting = false;
    AppTextField *m_name;
    QLabel *m_nameError;
    QPlainTextEdit *m_ignored;
    ToggleSwitch *m_lock;
    QWidget *m_errorBox;
    QLabel *m_error;
    AppButton *m_create;
    TextButton *m_cancel;
    TaskScope m_tasks;
};

} // namespace kivo
