#pragma once

#include "api/game/game_rooms_api.h"
#include "models/game/game_room_info.h"
#include "pages/game/rooms/room_form.h"
#include "utils/task_scope.h"

namespace kivo {

class Toaster;

// The owner's change of a room's name, password and player limit. An empty password keeps the room's.
class EditRoomDialog : public OverlayDialog {
    Q_OBJECT
public:
    EditRoomDialog(QWidget *context, GameRoomsApi rooms, Toaster &toasts, GameRoomInfo room);

    // Opens the dialog; true after a successful save, nothing when it was closed otherwise.
    static QCoro::Task<std::optional<bool>> show(QWidget *context, GameRoomsApi rooms, Toaster *toasts,
                                                 GameRoomInfo room);

    AppTextField *nameField() const { return m_name; }
    AppTextField *passwordField() const { return m_password; }
    AppTextField *headcountField() const { return m_headcount; }
    QString errorText(AppTextField *field) const { return m_form->errorText(field); }
    AppButton *saveButton() const { return m_save; }
    AppButton *cancelButton() const { return m_cancel; }
    bool isSaving() const { return m_saving; }

    void save();

private:
    QCoro::Task<void> runSave(QString name, QString password, int headcount);
    void setSaving(bool saving);

    GameRoomsApi m_rooms;
    Toaster &m_toasts;
    GameRoomInfo m_room;
    RoomForm *m_form = nullptr;
    AppTextField *m_name = nullptr;
    AppTextField *m_password = nullptr;
    AppTextField *m_headcount = nullptr;
    AppButton *m_save = nullptr;
    AppButton *m_cancel = nullptr;
    bool m_saving = false;
    TaskScope m_tasks;
};

} // namespace kivo
