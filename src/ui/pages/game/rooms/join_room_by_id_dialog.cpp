#include "pages/game/rooms/join_room_by_id_dialog.h"

#include "controls/app_text_field.h"

#include <QTimer>

namespace kivo {

JoinRoomByIdDialog::JoinRoomByIdDialog(QWidget *context, Submit onSubmit)
    : RoomSubmitDialog(context, QStringLiteral("加入房间"), QStringLiteral("meeting_room")),
      m_onSubmit(std::move(onSubmit)) {
    setObjectName(QStringLiteral("joinRoomByIdDialog"));
    m_roomNo =
        form()->addField(QStringLiteral("房间号:"), QStringLiteral("请输入房间号"), false, QStringLiteral("roomNo"));
    m_password = form()->addField(QStringLiteral("房间密码:"), QStringLiteral("请输入房间密码 (可选)"), true,
                                  QStringLiteral("roomPassword"));
    addButtons(QStringLiteral("加入"), [this] { submit(); });
    connect(m_roomNo, &AppTextField::changed, this, [this] { check(); });
    QTimer::singleShot(0, m_roomNo, [field = m_roomNo] { field->setFocus(); });
}

QCoro::Task<void> JoinRoomByIdDialog::show(QWidget *context, Submit onSubmit) {
    auto *dialog = new JoinRoomByIdDialog(context, std::move(onSubmit));
    dialog->open();
    auto closing = dialog->result();
    co_await closing;
}

QString JoinRoomByIdDialog::errorText() const { return form()->errorText(m_roomNo); }

bool JoinRoomByIdDialog::check() {
    const bool empty = m_roomNo->text().isEmpty();
    form()->setError(m_roomNo, empty ? QStringLiteral("请输入房间号") : QString());
    return !empty;
}

void JoinRoomByIdDialog::submit() {
    if (isSubmitting() || isClosing() || !check())
        return;
    const QString roomNo = m_roomNo->text().trimmed();
    const QString typed = m_password->text().trimmed();
    const std::optional<QString> password = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    Submit action = m_onSubmit;
    runJoin([action, roomNo, password] { return action(roomNo, password); });
}

} // namespace kivo
