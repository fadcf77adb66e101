#pragma once

#include "dialogs/overlay_dialog.h"
#include "services/game/room_join.h"
#include "utils/task_scope.h"

#include <QColor>
#include <QHash>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <tuple>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;

namespace kivo {

class AppButton;
class AppTextField;

// The room dialogs' form: rows of an 80 px label and a field, each with its message below the field.
class RoomForm : public QWidget {
    Q_OBJECT
public:
    explicit RoomForm(QWidget *parent = nullptr);

    // The form inside a room dialog's card (400 px, corner radius 8) under its title row.
    static RoomForm *inDialog(OverlayDialog *dialog, const QString &title, const QString &icon);
    // The right-aligned buttons below the form.
    void addActions(OverlayDialog *dialog, QWidget *cancel, QWidget *confirm);

    AppTextField *addField(const QString &label, const QString &hint, bool hidden, const QString &objectName);
    void setError(AppTextField *field, const QString &text);
    QString errorText(AppTextField *field) const;

    // The checks of a room's name and player count, run when the form is submitted.
    static std::optional<QString> nameError(const QString &name);
    static std::optional<QString> headcountError(const QString &count);

    // The outlined "取消" and a filled primary button of the room dialogs.
    static AppButton *cancelButton(QWidget *parent);
    static AppButton *primaryButton(const QString &text, const QString &busyText, QWidget *parent);
    // Gives an outlined button its background, text and border colours now and after every theme change.
    static void followTheme(AppButton *button, std::function<std::tuple<QColor, QColor, QColor>()> colours);

private:
    QGridLayout *m_grid = nullptr;
    QHash<AppTextField *, QLabel *> m_errors;
};

// The join dialogs: a room form whose primary button runs a join; open and busy until it has ended,
// closed when it succeeded and editable again when it failed.
class RoomSubmitDialog : public OverlayDialog {
    Q_OBJECT
public:
    AppButton *confirmButton() const { return m_confirm; }
    AppButton *cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_submitting; }

protected:
    RoomSubmitDialog(QWidget *context, const QString &title, const QString &icon);
    // The buttons below the fields; "确认"-like `confirmText` runs `onConfirm`.
    void addButtons(const QString &confirmText, std::function<void()> onConfirm);
    void runJoin(std::function<QCoro::Task<void>()> join);
    RoomForm *form() const { return m_form; }

private:
    static QCoro::Task<void> run(RoomSubmitDialog *self, std::function<QCoro::Task<void>()> join);
    void setSubmitting(bool submitting);

    RoomForm *m_form = nullptr;
    AppButton *m_confirm = nullptr;
    AppButton *m_cancel = nullptr;
    bool m_submitting = false;
    TaskScope m_tasks;
};

} // namespace kivo
