#include "pages/game/rooms/edit_room_dialog.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "dialogs/confirm_dialog.h"
#include "toasts/toaster.h"

namespace kivo {

EditRoomDialog::EditRoomDialog(QWidget *context, GameRoomsApi rooms, Toaster &toasts, GameRoomInfo room)
    : OverlayDialog(context), m_rooms(std::move(rooms)), m_toasts(toasts), m_room(std::move(room)) {
    setObjectName(QStringLiteral("editRoomDialog"));
    m_form = RoomForm::inDialog(this, QStringLiteral("房间信息修改"), QStringLiteral("edit"));
    m_name = m_form->addField(QStringLiteral("房间名称:"), QStringLiteral("请输入房间名称"), false,
                              QStringLiteral("roomName"));
    m_password = m_form->addField(QStringLiteral("房间密码:"), QStringLiteral("可选，不修改请留空"), true,
                                  QStringLiteral("roomPassword"));
    m_headcount = m_form->addField(QStringLiteral("房间人数:"), QStringLiteral("至少2人"), false,
                                   QStringLiteral("roomHeadcount"));
    m_headcount->setInputMethodHints(Qt::ImhDigitsOnly);
    m_name->setText(m_room.gameRoomName.value_or(QString()));
    m_headcount->setText(QString::number(m_room.maxHeadcount));
    m_cancel = RoomForm::cancelButton(panel());
    m_cancel->setOnPressed([this] { close(); });
    m_save = RoomForm::primaryButton(QStringLiteral("保存"), QStringLiteral("保存中"), panel());
    m_save->setOnPressed([this] { save(); });
    m_form->addActions(this, m_cancel, m_save);
    setDefaultButton(m_save);
}

QCoro::Task<std::optional<bool>> EditRoomDialog::show(QWidget *context, GameRoomsApi rooms, Toaster *toasts,
                                                      GameRoomInfo room) {
    auto *dialog = new EditRoomDialog(context, std::move(rooms), *toasts, std::move(room));
    dialog->open();
    auto closing = dialog->result();
    const QVariant result = co_await closing;
    if (result.isNull())
        co_return std::nullopt;
    co_return result.toBool();
}

void EditRoomDialog::setSaving(bool saving) {
    m_saving = saving;
    m_save->setLoading(saving);
    m_cancel->setButtonDisabled(saving);
}

void EditRoomDialog::save() {
    if (m_saving || isClosing())
        return;
    const auto nameError = RoomForm::nameError(m_name->text());
    const auto countError = RoomForm::headcountError(m_headcount->text());
    m_form->setError(m_name, nameError.value_or(QString()));
    m_form->setError(m_headcount, countError.value_or(QString()));
    if (nameError || countError)
        return;
    setSaving(true);
    m_tasks.start(
        runSave(m_name->text().trimmed(), m_password->text().trimmed(), m_headcount->text().trimmed().toInt()));
}

QCoro::Task<void> EditRoomDialog::runSave(QString name, QString password, int headcount) {
    QString failure;
    try {
        // The client sends an empty password as null, which keeps the room's password.
        auto saving = m_rooms.updateRoom(m_room.id, headcount, password, name);
        co_await m_tasks.guard(std::move(saving));
        if (isClosing())
            co_return;
        m_toasts.showSuccess(QStringLiteral("房间信息修改成功"));
        close(true);
        co_return;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (isClosing())
        co_return;
    setSaving(false);
    showConfirmDialog(this, QStringLiteral("提示"), failure);
}

} // namespace kivo
