#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/game/game_room_info.h"

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;

namespace kivo {

class AppButton;
class AppTextField;
class GamePathService;
class Toaster;

// Chooses the program that starts the room's game and the extra arguments it takes. A click outside
// closes it without a result; a save closes it with true.
class GamePathDialog : public OverlayDialog {
    Q_OBJECT
public:
    // Asks for one program file; nothing when the member cancels.
    using FilePicker = std::function<std::optional<QString>(QWidget *)>;

    GamePathDialog(QWidget *context, GameRoomInfo room, GamePathService &paths, Toaster &toasts);

    AppTextField *pathField() const { return m_path; }
    QPlainTextEdit *argsField() const { return m_args; }
    AppButton *chooseButton() const { return m_choose; }
    AppButton *saveButton() const { return m_save; }
    AppButton *cancelButton() const { return m_cancel; }
    QString pathError() const;
    bool isSaving() const { return m_saving; }

    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }
    void selectExePath();
    void save();

private:
    void setSaving(bool saving);

    GameRoomInfo m_room;
    GamePathService &m_paths;
    Toaster &m_toasts;
    FilePicker m_picker;
    AppTextField *m_path = nullptr;
    QPlainTextEdit *m_args = nullptr;
    QLabel *m_pathError = nullptr;
    AppButton *m_choose = nullptr;
    AppButton *m_save = nullptr;
    AppButton *m_cancel = nullptr;
    bool m_saving = false;
};

// Opens the dialog over the window of `context`: true after a save, nothing when it was cancelled or dismissed.
QCoro::Task<std::optional<bool>> showGamePathDialog(QWidget *context, GameRoomInfo room, GamePathService *paths,
                                                    Toaster *toasts);

} // namespace kivo
