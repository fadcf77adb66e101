#include "pages/friend/widgets/add_friend_request_dialog.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "controls/text_length_limit.h"
#include "dialogs/dialog_actions.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "utils/shown_text.h"
#include "views/user_avatar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kivo {

namespace {
const QString kAddFriendRequestDialogPreset = QStringLiteral("您好，我想添加您为好友");
const QString kSent = QStringLiteral("申请成功，请耐心等待对方回复");
} // namespace

AddFriendRequestDialog::AddFriendRequestDialog(QWidget *context, FriendAskApi api, Toaster &toasts,
                                               UserSearchResult user, ImageLoader *images)
    : OverlayDialog(context), m_api(api), m_toasts(toasts), m_user(std::move(user)),
      m_message(new QPlainTextEdit(panel())), m_counter(new QLabel(panel())) {
    setObjectName(QStringLiteral("addFriendRequestDialog"));
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(8);

    auto *title = new QHBoxLayout;
    auto *avatar = new UserAvatar(m_user.headPortrait.value_or(QString()), 40, images, panel());
    avatar->setOnline(false);
    title->addWidget(avatar);
    auto *names = new QVBoxLayout;
    auto *name = new QLabel(panel());
    name->setObjectName(QStringLiteral("addFriendName"));
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setText(
        ShownText::elided(QFontMetrics(bold), m_user.nickname, Qt::ElideRight, DialogActions::bodyWidth() - 60));
    names->addWidget(name);
    if (m_user.nicknameCode && !m_user.nicknameCode->isEmpty()) {
        m_code = new QLabel(*m_user.nicknameCode, panel());
        m_code->setObjectName(QStringLiteral("addFriendCode"));
        m_code->setTextFormat(Qt::PlainText);
        m_code->setProperty("textRole", "secondary");
        names->addWidget(m_code);
    }
    title->addLayout(names, 1);
    column->addLayout(title);
    column->addSpacing(12);

    column->addWidget(new QLabel(QStringLiteral("请输入好友请求附言："), panel()));
    m_message->setObjectName(QStringLiteral("addFriendMessage"));
    m_message->setPlaceholderText(QStringLiteral("输入请求附言..."));
    m_message->setPlainText(kAddFriendRequestDialogPreset);
    const int line = m_message->fontMetrics().lineSpacing();
    m_message->setMinimumHeight(3 * line + 16);
    m_message->setMaximumHeight(5 * line + 16);
    m_message->setFixedWidth(DialogActions::bodyWidth());
    column->addWidget(m_message);
    m_counter->setObjectName(QStringLiteral("addFriendCounter"));
    m_counter->setAlignment(Qt::AlignRight);
    column->addWidget(m_counter);
    limitTextLength(m_message, kMaxLength);
    connect(m_message, &QPlainTextEdit::textChanged, this, &AddFriendRequestDialog::showLength);
    showLength();

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_sending)
            close(false);
    });
    m_send = DialogActions::confirmButton(
        QStringLiteral("发送请求"), QStringLiteral("发送中..."), [this] { send(); }, panel());
    column->addSpacing(8);
    column->addLayout(DialogActions::row(m_cancel, m_send));
}

void AddFriendRequestDialog::showLength() {
    m_counter->setText(QStringLiteral("%1/%2").arg(m_message->toPlainText().size()).arg(kMaxLength));
}

void AddFriendRequestDialog::setSending(bool sending) {
    m_sending = sending;
    m_send->setLoading(sending);
    m_cancel->setEnabled(!sending);
}

void AddFriendRequestDialog::send() {
    const QString message = m_message->toPlainText().trimmed();
    if (message.isEmpty() || m_sending)
        return;
    setSending(true);
    m_tasks.start(runSend(this, m_api, m_user.id, message));
}

QCoro::Task<void> AddFriendRequestDialog::runSend(AddFriendRequestDialog *self, FriendAskApi api, QString userId,
                                                  QString message) {
    bool sent = false;
    try {
        co_await self->m_tasks.guard(api.sendFriendRequest(userId, message));
        sent = true;
    } catch (const std::exception &) {
        // ApiService has shown the error; the dialog stays with the message as typed.
    }
    self->setSending(false);
    if (sent) {
        self->m_toasts.showSuccess(kSent);
        self->close(true);
    }
}

AddFriendRequestDialog *showAddFriendRequestDialog(QWidget *context, FriendAskApi api, Toaster &toasts,
                                                   UserSearchResult user, ImageLoader *images) {
    auto *dialog = new AddFriendRequestDialog(context, api, toasts, std::move(user), images);
    dialog->setBarrierDismissible(false);
    dialog->open();
    return dialog;
}

} // namespace kivo
