#include "pages/game/rooms/password_input_dialog.h"

#include "controls/app_text_field.h"

#include <QTimer>

namespace kivo {

PasswordInputDialog::PasswordInputDialog(QWidget *context, Submit onSubmit)
    : RoomSubmitDialog(context, QStringLiteral("房间需要密码"), QStringLiteral("lock")),
      m_onSubmit(std::move(onSubmit)) {
    setObjectName(QStringLiteral("passwordInputDialog"));
    m_password = form()->addField(QStringLiteral("房间密码:"), QStringLiteral("请输入房间密码"), true,
                                  QStringLiteral("roomPassword"));
    addButtons(QStringLiteral("确认"), [this] { submit(); });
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

QString PasswordInputDialog::errorText() const { return form()->errorText(m_password); }

bool PasswordInputDialog::check() {
    const bool empty = m_password->text().isEmpty();
    form()->setError(m_password, empty ? QStringLiteral("请输入房间密码") : QString());
    return !empty;
}

void PasswordInputDialog::submit() {
    if (isSubmitting() || isClosing() || !check())
        return;
    const QString password = m_password->text().trimmed();
    Submit action = m_onSubmit;
    runJoin([action, password] { return action(password); });
}

} // namespace kivo
