#include "cloud_server/server_manage/backup/delete_backup_dialog.h"

#include "cloud_server/server_manage/backup/backup_name_line.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "services/api_exception.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

DeleteBackupDialog::DeleteBackupDialog(QWidget *context, const cloud::ServerBackup &backup, Toaster &toasts,
                                       Delete onDelete)
    : OverlayDialog(context), m_toasts(toasts), m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("deleteBackupDialog"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.l);
    column->addWidget(
        new DialogTitleRow(QStringLiteral("确认删除"), QStringLiteral("delete"), ThemeHelper::errorColor(), panel()));
    const auto text = [this](const QString &t) {
        auto *label = new QLabel(t, panel());
        label->setWordWrap(true);
        label->setFixedWidth(DialogActions::bodyWidth());
        QFont f = label->font();
        f.setPixelSize(tokens::type().body);
        label->setFont(f);
        return label;
    };
    column->addWidget(text(QStringLiteral("您确定要删除以下备份吗？")));
    column->addWidget(new BackupNameLine(backup, false, panel()));
    QLabel *warning = text(QStringLiteral("警告：此操作将删除备份文件，且无法恢复！"));
    AppStyle::setTextRole(warning, AppStyle::TextRole::error);
    column->addWidget(warning);

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_deleting)
            close(false);
    });
    AppButtonOptions look;
    look.text = QStringLiteral("删除");
    look.loadingText = QStringLiteral("删除中...");
    look.backgroundColor = ThemeHelper::errorColor();
    look.height = tokens::sizes().dialogButtonHeight;
    look.onPressed = [this] { confirm(); };
    m_delete = new AppButton(look, panel());
    m_delete->setObjectName(QStringLiteral("deleteBackupConfirm"));
    column->addLayout(DialogActions::row(m_cancel, m_delete));
    // Deleting cannot be undone: a stray Enter presses nothing.
    setFocusesFirstButton(false);
}

void DeleteBackupDialog::confirm() {
    if (m_deleting || isClosing())
        return;
    setDeleting(true);
    m_tasks.start(run(this, &m_toasts, m_onDelete));
}

void DeleteBackupDialog::setDeleting(bool deleting) {
    m_deleting = deleting;
    m_delete->setLoading(deleting);
    m_cancel->setEnabled(!deleting);
}

QCoro::Task<void> DeleteBackupDialog::run(DeleteBackupDialog *self, Toaster *toasts, Delete action) {
    std::optional<QString> failure;
    try {
        auto deleting = action();
        co_await self->m_tasks.guard(std::move(deleting));
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (self->isClosing())
        co_return;
    if (!failure) {
        self->close(true);
        co_return;
    }
    self->setDeleting(false);
    toasts->showError(QStringLiteral("删除备份失败: ") + *failure);
}

} // namespace kivo
