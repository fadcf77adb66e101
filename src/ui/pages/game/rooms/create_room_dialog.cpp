#include "pages/game/rooms/create_room_dialog.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "dialogs/confirm_dialog.h"
#include "toasts/toaster.h"

#include <QIntValidator>
#include <QPointer>

namespace kivo {

CreateRoomDialog::CreateRoomDialog(QWidget *context, QString gameId, GameRoomsApi rooms, GameNodesApi nodes,
                                   Toaster &toasts, std::optional<QString> nickname, RoomEngineJoin join)
    : OverlayDialog(context), m_gameId(std::move(gameId)), m_rooms(std::move(rooms)), m_nodes(std::move(nodes)),
      m_toasts(toasts), m_join(std::move(join)) {
    setObjectName(QStringLiteral("createRoomDialog"));
    m_form = RoomForm::inDialog(this, QStringLiteral("创建房间"), QStringLiteral("add_circle"));
    m_name = m_form->addField(QStringLiteral("房间名称:"), QStringLiteral("请输入房间名称"), false,
                              QStringLiteral("roomName"));
    m_password =
        m_form->addField(QStringLiteral("房间密码:"), QStringLiteral("可选"), true, QStringLiteral("roomPassword"));
    m_headcount = m_form->addField(QStringLiteral("房间人数:"), QStringLiteral("至少2人"), false,
                                   QStringLiteral("roomHeadcount"));
    m_headcount->setInputMethodHints(Qt::ImhDigitsOnly);
    m_headcount->setText(QStringLiteral("4"));
    if (nickname)
        m_name->setText(*nickname + QStringLiteral("的房间"));
    m_cancel = RoomForm::cancelButton(panel());
    m_cancel->setOnPressed([this] { close(); });
    m_create = RoomForm::primaryButton(QStringLiteral("创建"), QStringLiteral("创建中"), panel());
    m_create->setOnPressed([this] { create(); });
    m_form->addActions(this, m_cancel, m_create);
    setDefaultButton(m_create);
}

QString CreateRoomDialog::errorText(AppTextField *field) const { return m_form->errorText(field); }

bool CreateRoomDialog::check() {
    const auto nameError = RoomForm::nameError(m_name->text());
    const auto countError = RoomForm::headcountError(m_headcount->text());
    m_form->setError(m_name, nameError.value_or(QString()));
    m_form->setError(m_headcount, countError.value_or(QString()));
    return !nameError && !countError;
}

void CreateRoomDialog::setCreating(bool creating) {
    m_creating = creating;
    m_create->setLoading(creating);
    m_cancel->setButtonDisabled(creating);
    // Dismissing mid-way would leave a created room the member is never put into.
    setBarrierDismissible(!creating);
}

void CreateRoomDialog::create() {
    if (m_creating || isClosing() || !check())
        return;
    setCreating(true);
    m_tasks.start(
        runCreate(m_name->text().trimmed(), m_password->text().trimmed(), m_headcount->text().trimmed().toInt()));
}

QCoro::Task<void> CreateRoomDialog::runCreate(QString name, QString password, int headcount) {
    QString failure;
    try {
        auto choosing = m_nodes.getBestNode();
        const std::optional<GameNode> node = co_await m_tasks.guard(std::move(choosing));
        if (!node) {
            m_toasts.showError(kNoNode);
            setCreating(false);
            co_return;
        }
        auto creating = m_rooms.createRoom(m_gameId, headcount, node->id, password, name);
        const QJsonObject reply = co_await m_tasks.guard(std::move(creating));
        const QJsonValue roomId = reply.value(QStringLiteral("gameRoomId"));
        const QJsonValue nwid = reply.value(QStringLiteral("nwid"));
        if (!roomId.isString() || !nwid.isString()) {
            m_toasts.showError(kBadReply);
            setCreating(false);
            co_return;
        }
        // The dialog is gone once the engine runs: only locals are used from here on.
        RoomEngineJoin join = m_join;
        close();
        auto engine = join(roomId.toString(), reply.value(QStringLiteral("node")), nwid.toString(), password);
        co_await m_tasks.guard(std::move(engine));
        co_return;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (isClosing())
        co_return;
    setCreating(false);
    showConfirmDialog(this, QStringLiteral("提示"), failure);
}

} // namespace kivo
