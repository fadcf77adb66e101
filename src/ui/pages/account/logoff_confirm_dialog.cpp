#include "pages/account/logoff_confirm_dialog.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

LogoffConfirmDialog::LogoffConfirmDialog(QWidget *context, std::function<void()> onCancel,
                                         std::function<QCoro::Task<void>(QString)> onConfirm)
    : OverlayDialog(context), m_onCancel(std::move(onCancel)), m_onConfirm(std::move(onConfirm)) {
    setObjectName(QStringLiteral("logoffConfirmDialog"));
    setAnimationDurations(150, 75);
    panel()->setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("注销账号"), panel());
    title->setFont(pixelFont(title->font(), 22, true));
    column->addWidget(title);
    auto *warning = new QLabel(QStringLiteral("确定注销后立即生效！确定注销？"), panel());
    warning->setFont(pixelFont(warning->font(), 18, true));
    AppStyle::setTextRole(warning, AppStyle::TextRole::error);
    column->addWidget(warning);
    column->addWidget(new QLabel(QStringLiteral("请输入此账号密码"), panel()));
    m_password = new AppTextField(QStringLiteral("验证您的密码"), panel());
    m_password->setObjectName(QStringLiteral("logoffPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    column->addWidget(m_password);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (m_busy)
            return;
        close();
        if (m_onCancel)
            m_onCancel();
    });
    buttons->addWidget(m_cancel);
    AppButtonOptions confirm;
    confirm.text = QStringLiteral("确定");
    confirm.height = 36;
    confirm.padding = {20, 0, 20, 0};
    confirm.backgroundColor = ThemeHelper::errorColor();
    confirm.onPressed = [this] {
        if (!m_busy)
            m_tasks.start(runConfirm(this, m_onConfirm, m_password->text()));
    };
    m_confirm = new AppButton(confirm, panel());
    m_confirm->setObjectName(QStringLiteral("logoffConfirmButton"));
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    // A password must not outlive the dialog, however it closes.
    connect(this, &OverlayDialog::finished, m_password, [field = m_password] { field->clear(); });
    QTimer::singleShot(0, m_password, [field = m_password] { field->setFocus(); });
}

void LogoffConfirmDialog::setBusy(bool busy) {
    m_busy = busy;
    m_confirm->setLoading(busy);
    m_cancel->setEnabled(!busy);
}

QCoro::Task<void> LogoffConfirmDialog::runConfirm(LogoffConfirmDialog *self,
                                                  std::function<QCoro::Task<void>(QString)> onConfirm,
                                                  QString password) {
    self->setBusy(true);
    try {
        if (onConfirm) {
            auto confirming = onConfirm(password);
            co_await self->m_tasks.guard(std::move(confirming));
        }
    } catch (const std::exception &) {
        // The REST client has reported it; the member may try again or cancel.
    }
    self->setBusy(false);
}

LogoffConfirmDialog *showLogoffConfirmDialog(QWidget *context, std::function<void()> onCancel,
                                             std::function<QCoro::Task<void>(QString)> onConfirm) {
    auto *dialog = new LogoffConfirmDialog(context, std::move(onCancel), std::move(onConfirm));
    dialog->open();
    return dialog;
}

} // namespace kivo
