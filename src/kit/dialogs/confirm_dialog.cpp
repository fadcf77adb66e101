#include "dialogs/confirm_dialog.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/translations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

ConfirmDialog::ConfirmDialog(QWidget *context, const QString &title, const QString &content,
                             ConfirmDialogOptions options)
    : OverlayDialog(context), m_options(std::move(options)) {
    setObjectName(QStringLiteral("confirmDialog"));
    auto *column = new QVBoxLayout(panel());
    const Spacing &space = tokens::spacing();
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(space.l);
    column->addWidget(new DialogTitleRow(title, m_options.icon, m_options.iconColor, panel()));

    m_content = new QLabel(content, panel());
    // The content often quotes a name of another user or the server.
    m_content->setTextFormat(Qt::PlainText);
    m_content->setWordWrap(true);
    m_content->setFixedWidth(DialogActions::bodyWidth());
    QFont f = m_content->font();
    f.setPixelSize(tokens::type().body);
    m_content->setFont(f);
    column->addWidget(m_content);

    if (m_options.showCancel) {
        m_cancel = new TextButton(Translations::t(QStringLiteral("取消")), TextButton::Tone::secondary, panel());
        connect(m_cancel, &TextButton::clicked, this, &ConfirmDialog::cancel);
    }
    m_confirm = DialogActions::confirmButton(
        Translations::t(QStringLiteral("确定")), Translations::t(QStringLiteral("处理中...")), [this] { confirm(); },
        panel());
    column->addLayout(DialogActions::row(m_cancel, m_confirm));
    // A question opens with the focus on "取消", so a stray Enter keeps what it would destroy.
    if (opensOnConfirm())
        setDefaultButton(m_confirm);
    else
        setFocusesFirstButton(true);
}

void ConfirmDialog::setBusy(bool busy) {
    m_busy = busy;
    m_confirm->setLoading(busy);
    if (m_cancel)
        m_cancel->setEnabled(!busy);
}

void ConfirmDialog::confirm() {
    if (m_busy || isClosing())
        return;
    setBusy(true);
    if (!m_options.onConfirm) {
        close(true);
        return;
    }
    m_tasks.start(runConfirm(this, m_options.onConfirm));
}

QCoro::Task<void> ConfirmDialog::runConfirm(ConfirmDialog *self, std::function<QCoro::Task<void>()> action) {
    // `action` lives in this frame, so a coroutine lambda keeps its captures while it runs.
    bool failed = false;
    try {
        auto running = action();
        co_await self->m_tasks.guard(std::move(running));
    } catch (...) {
        // The action reports its own failure (an error toast); the dialog just gets ready again.
        failed = true;
    }
    if (self->isClosing())
        co_return;
    if (failed)
        self->setBusy(false);
    else
        self->close(true);
}

void ConfirmDialog::cancel() {
    if (isClosing())
        return;
    close(false);
    if (m_options.onCancel) {
        auto onCancel = m_options.onCancel;
        onCancel();
    }
}

ConfirmDialog *showConfirmDialog(QWidget *context, const QString &title, const QString &content,
                                 ConfirmDialogOptions options) {
    auto *dialog = new ConfirmDialog(context, title, content, std::move(options));
    dialog->open();
    return dialog;
}

} // namespace kivo
