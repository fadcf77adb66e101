#include "pages/friend/widgets/rename_group_dialog.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"

#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kSelectDelayMs = 100;
} // namespace

RenameGroupDialog::RenameGroupDialog(QWidget *context, FriendSessionApi api, QString sessionId, const QString &title,
                                     OnSuccess onSuccess)
    : OverlayDialog(context), m_api(api), m_sessionId(std::move(sessionId)), m_onSuccess(std::move(onSuccess)),
      m_field(new AppTextField(QStringLiteral("请输入新的群组名称"), panel())) {
    setObjectName(QStringLiteral("renameGroupDialog"));
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(new DialogTitleRow(QStringLiteral("修改群组名称"), QString(), std::nullopt, panel()));
    m_field->setObjectName(QStringLiteral("renameGroupField"));
    m_field->setText(title);
    m_field->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &RenameGroupDialog::rename);
    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_saving)
            close(false);
    });
    m_confirm = DialogActions::confirmButton(
        QStringLiteral("确定"), QStringLiteral("保存中..."), [this] { rename(); }, panel());
    column->addLayout(DialogActions::row(m_cancel, m_confirm));
}

void RenameGroupDialog::showEvent(QShowEvent *event) {
    OverlayDialog::showEvent(event);
    if (m_focused)
        return;
    m_focused = true;
    m_field->setFocus();
    // Once the opening animation has settled, the whole name is selected for overtyping.
    QTimer::singleShot(kSelectDelayMs, m_field, [field = m_field] {
        field->selectAll();
        field->setFocus();
    });
}

void RenameGroupDialog::setSaving(bool saving) {
    m_saving = saving;
    m_confirm->setLoading(saving);
    m_cancel->setEnabled(!saving);
}

void RenameGroupDialog::rename() {
    const QString title = m_field->text().trimmed();
    if (title.isEmpty() || m_saving)
        return;
    setSaving(true);
    m_tasks.start(runRename(this, m_api, m_sessionId, title));
}

QCoro::Task<void> RenameGroupDialog::runRename(RenameGroupDialog *self, FriendSessionApi api, QString sessionId,
                                               QString title) {
    // Not for the wait, which the guard covers: the success callback may end the dialog at once.
    const TaskScope::Life life = self->m_tasks.life();
    bool renamed = false;
    try {
        co_await self->m_tasks.guard(api.reviseGroupTitle(sessionId, title));
        renamed = true;
    } catch (const std::exception &) {
        // ApiService has shown the error; the dialog stays with the typed name.
    }
    self->setSaving(false);
    if (!renamed)
        co_return;
    if (self->m_onSuccess)
        self->m_onSuccess(title);
    if (life)
        self->close(true);
}

RenameGroupDialog *showRenameGroupDialog(QWidget *context, FriendSessionApi api, QString sessionId,
                                         const QString &title, RenameGroupDialog::OnSuccess onSuccess) {
    auto *dialog = new RenameGroupDialog(context, api, std::move(sessionId), title, std::move(onSuccess));
    dialog->setBarrierDismissible(true);
    dialog->open();
    return dialog;
}

} // namespace kivo
