#pragma once

#include "api/game/game_rooms_api.h"
#include "dialogs/overlay_dialog.h"
#include "models/game/shared_room_info.h"
#include "services/game/room_join.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace kivo {

class AppButton;
class GameShareService;
class ImageLoader;
class TextButton;
class Toaster;

// The offer to join a room whose share text was found on the clipboard. A click outside does not
// close it; "取消" closes it with false, a join that the engine completes closes it with true.
class GameInviteDialog : public OverlayDialog {
    Q_OBJECT
public:
    // What the clipboard check and the join use.
    struct Context {
        QPointer<QWidget> window; // the dialog opens over this window
        GameRoomsApi api;
        GameShareService *share = nullptr;
        ImageLoader *images = nullptr;
        RoomEngineJoin join;
        Toaster &toasts; // where problems are told
    };

    GameInviteDialog(QWidget *context, SharedRoomInfo room, GameRoomsApi api, Toaster &toasts, RoomEngineJoin join,
                     ImageLoader *images);

    const SharedRoomInfo &room() const { return m_room; }
    bool isJoining() const { return m_joining; }
    AppButton *joinButton() const { return m_join; }
    TextButton *cancelButton() const { return m_cancel; }
    // The value shown beside a row's label ("房间名称：", ...), or an empty text.
    QString rowValue(const QString &label) const;

    void joinRoom();

    // Looks for a share marker on the clipboard and offers its room. Never fails: problems are toasts,
    // a clipboard without a marker and a marker already seen pass silently.
    static QCoro::Task<void> checkClipboardForInvite(Context context);

private:
    static QCoro::Task<void> runJoin(GameInviteDialog *self);
    static QCoro::Task<void> check(Context context);
    void setJoining(bool joining);

    SharedRoomInfo m_room;
    GameRoomsApi m_api;
    Toaster &m_toasts;
    RoomEngineJoin m_engine;
    bool m_joining = false;
    AppButton *m_join = nullptr;
    TextButton *m_cancel = nullptr;
    QWidget *m_box = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
