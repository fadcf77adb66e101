#pragma once

#include "api/game/game_nodes_api.h"
#include "api/game/game_rooms_api.h"
#include "dialogs/overlay_dialog.h"
#include "pages/game/rooms/room_form.h"
#include "utils/task_scope.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class AppButton;
class AppTextField;
class Toaster;

// The form that opens a new room for one game on the best relay node and hands the member to the
// play engine. While the room is being created the dialog stays: it cannot be dismissed then.
class CreateRoomDialog : public OverlayDialog {
    Q_OBJECT
public:
    static inline const QString kNoNode = QStringLiteral("未能找到可用的游戏节点");
    static inline const QString kBadReply = QStringLiteral("创建房间失败");

    // `nickname`: the signed-in member's, which names the room at first.
    CreateRoomDialog(QWidget *context, QString gameId, GameRoomsApi rooms, GameNodesApi nodes, Toaster &toasts,
                     std::optional<QString> nickname, RoomEngineJoin join);

    AppTextField *nameField() const { return m_name; }
    AppTextField *passwordField() const { return m_password; }
    AppTextField *headcountField() const { return m_headcount; }
    QString errorText(AppTextField *field) const;
    AppButton *createButton() const { return m_create; }
    AppButton *cancelButton() const { return m_cancel; }
    bool isCreating() const { return m_creating; }

    void create();

private:
    QCoro::Task<void> runCreate(QString name, QString password, int headcount);
    bool check();
    void setCreating(bool creating);

    QString m_gameId;
    GameRoomsApi m_rooms;
    GameNodesApi m_nodes;
    Toaster &m_toasts;
    RoomEngineJoin m_join;
    RoomForm *m_form = nullptr;
    AppTextField *m_name = nullptr;
    AppTextField *m_password = nullptr;
    AppTextField *m_headcount = nullptr;
    AppButton *m_create = nullptr;
    AppButton *m_cancel = nullptr;
    bool m_creating = false;
    TaskScope m_tasks;
};

} // namespace kivo
