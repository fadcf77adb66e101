#include "pages/game/rooms/password_input_dialog.h"

#include "pages/game/rooms/room_form.h"
#include "utils/start_detached.h"
#include "widgets/dialogs/dialog_title_row.h"
#include "widgets/form/app_button.h"
#include "widgets/form/app_text_field.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

PasswordInputDialog::PasswordInputDialog(QWidget *context, Submit onSubmit)
    : OverlayDialog(context), m_onSubmit(std::move(onSubmit)) {
    setObjectName(QStringLiteral("passwordInputDialog"));
    setPanelShape(8, false);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(20);
    auto *title = new DialogTitleRow(QStringLiteral("房间需要密码"), QStringLiteral("lock"), std::nullopt, panel());
    QFont f = title->titleLabel()->font();
    f.setPixelSize(18);
    f.setBold(true);
    title->titleLabel()->setFont(f);
    column->addWidget(title);
    m_form = new RoomForm(panel());
    m_form->setFixedWidth(400 - 48);
    m_password = m_form->addField(QStringLiteral("房间密码:"), QStringLiteral("请输入房间密码"), true,
                                  QStringLiteral("roomPassword"));
    column->addWidget(m_form);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch(1);
    m_cancel = RoomForm::cancelButton(panel());
    m_cancel->setOnPressed([this] { close(); });
    actions->addWidget(m_cancel);
    m_confirm = RoomForm::primaryButton(QStringLiteral("确认"), QStringLiteral("请稍等..."), panel());
    m_confirm->setOnPressed([this] { submit(); });
    actions->addWidget(m_confirm);
    column->addLayout(actions);

    connect(m_password, &AppTextField::changed, this, [this] { check(); });
    connect(m_password, &QLineEdit::returnPressed, this, &PasswordInputDialog::submit);
    QTimer::singleShot(0, m_password, [field = m_password] { field->setFocus(); });
}

QCoro::Task<void> PasswordInputDialog::show(QWidget *context, Submit onSubmit) {
    auto *dialog = new PasswordInputDialog(context, std::move(onSubmit));
    dialog->open();
    auto closing = dialog->result();
    co_await closing;
}

QString PasswordInputDialog::errorText() const { return m_form->errorText(m_password); }

bool PasswordInputDialog::check() {
    const bool empty = m_password->text().isEmpty();
    m_form->setError(m_password, empty ? QStringLiteral("请输入房间密码") : QString());
    return !empty;
}

void PasswordInputDialog::setSubmitting(bool submitting) {
    m_submitting = submitting;
    m_confirm->setLoading(submitting);
    m_cancel->setButtonDisabled(submitting);
}

void PasswordInputDialog::submit() {
    if (m_submitting || isClosing() || !check())
        return;
    setSubmitting(true);
    startDetached(runSubmit(this, m_onSubmit, m_password->text().trimmed()));
}

QCoro::Task<void> PasswordInputDialog::runSubmit(QPointer<PasswordInputDialog> self, Submit action, QString password) {
    bool joined = false;
    try {
        auto running = action(password);
        co_await running;
        joined = true;
    } catch (const std::exception &) {
        // The REST client's toast or the engine's dialogs have told the member.
    }
    if (!self || self->isClosing())
        co_return;
    if (joined)
        self->close();
    else
        self->setSubmitting(false);
}

} // namespace kivo
