#include "pages/game/widgets/game_invite_dialog.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/dialog_title_row.h"
#include "services/api_exception.h"
#include "services/game/game_share_service.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "toasts/toaster.h"
#include "utils/translations.h"
#include "views/user_avatar.h"

#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kGameInviteDialogWidth = 400;

QLabel *gameInviteDialogSized(QLabel *label, int pixelSize, bool bold) {
    label->setFont(pixelFont(label->font(), pixelSize, bold));
    return label;
}

QString boxStyle() {
    return QStringLiteral("QFrame#inviteRoomBox { background-color: %1; border: 1px solid %2; border-radius: 8px; }")
        .arg(cssColor(ThemeHelper::backgroundColor()), cssColor(ThemeHelper::dividerColor()));
}
} // namespace

GameInviteDialog::GameInviteDialog(QWidget *context, SharedRoomInfo room, GameRoomsApi api, Toaster &toasts,
                                   RoomEngineJoin join, ImageLoader *images)
    : OverlayDialog(context), m_room(std::move(room)), m_api(api), m_toasts(toasts), m_engine(std::move(join)) {
    setBarrierDismissible(false);
    setPanelShape(8, false);
    QWidget *card = panel();
    card->setFixedWidth(kGameInviteDialogWidth);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);

    auto *heading =
        new DialogTitleRow(QStringLiteral("联机邀请"), QStringLiteral("sports_esports"), std::nullopt, card);
    gameInviteDialogSized(heading->titleLabel(), 16, true);
    column->addWidget(heading);

    auto *person = new QHBoxLayout;
    person->setSpacing(12);
    person->addWidget(new UserAvatar(m_room.headPortrait, 40, images, card));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *nickname = gameInviteDialogSized(new QLabel(m_room.nickname, card), 14, true);
    nickname->setTextFormat(Qt::PlainText);
    nickname->setObjectName(QStringLiteral("inviteNickname"));
    auto *code = gameInviteDialogSized(new QLabel(QStringLiteral("#") + m_room.nicknameCode, card), 12, false);
    code->setObjectName(QStringLiteral("inviteNicknameCode"));
    AppStyle::setTextRole(code, AppStyle::TextRole::secondary);
    names->addWidget(nickname);
    names->addWidget(code);
    person->addLayout(names, 1);
    column->addLayout(person);

    auto *box = new QFrame(card);
    box->setObjectName(QStringLiteral("inviteRoomBox"));
    m_box = box;
    auto *rows = new QGridLayout(box);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setVerticalSpacing(8);
    const QList<std::pair<QString, QString>> values{
        {QStringLiteral("房间名称："), m_room.gameRoomName},
        {QStringLiteral("房间人数："), QStringLiteral("%1/%2").arg(m_room.joinCount).arg(m_room.maxHeadcount)},
        {QStringLiteral("房间号："), m_room.roomNo},
        {QStringLiteral("游戏名称："), m_room.gameName},
    };
    for (const auto &[label, value] : values) {
        const int row = rows->rowCount();
        auto *caption = new QLabel(label, box);
        AppStyle::setTextRole(caption, AppStyle::TextRole::secondary);
        auto *shown = new QLabel(value, box);
        shown->setTextFormat(Qt::PlainText);
        shown->setObjectName(label);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(caption, row, 0);
        rows->addWidget(shown, row, 1);
    }
    rows->setColumnStretch(1, 1);
    column->addWidget(box);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_cancel = new TextButton(Translations::t(QStringLiteral("取消")), TextButton::Tone::secondary, card);
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_joining)
            close(false);
    });
    AppButtonOptions options;
    options.text = Translations::t(QStringLiteral("加入房间"));
    options.loadingText = Translations::t(QStringLiteral("加入中..."));
    options.height = 36;
    options.padding = QMargins(16, 4, 16, 4);
    options.onPressed = [this] { joinRoom(); };
    m_join = new AppButton(options, card);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_join);
    column->addLayout(buttons);

    auto applyTheme = [box] { box->setStyleSheet(boxStyle()); };
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, applyTheme);
}

QString GameInviteDialog::rowValue(const QString &label) const {
    const auto *value = m_box->findChild<QLabel *>(label);
    return value ? value->text() : QString();
}

void GameInviteDialog::setJoining(bool joining) {
    m_joining = joining;
    m_join->setLoading(joining);
    m_cancel->setEnabled(!joining);
}

void GameInviteDialog::joinRoom() {
    if (m_joining)
        return;
    setJoining(true);
    m_tasks.start(runJoin(this));
}

QCoro::Task<void> GameInviteDialog::runJoin(GameInviteDialog *self) {
    RoomJoinTarget target{self->m_room.id, self->m_room.node, self->m_room.nwid, self->m_room.password};
    Toaster *toasts = &self->m_toasts;
    try {
        auto joining = verifyAndJoinRoom(self->m_api, self->m_engine, std::move(target), self);
        const bool joined = co_await self->m_tasks.guard(std::move(joining));
        // On success the engine has already opened the room's page.
        if (joined)
            self->close(true);
        else
            self->setJoining(false);
    } catch (const ApiException &e) {
        // The REST client has shown a refusal already, unless it was a silent one.
        if (e.isSilent())
            toasts->showError(e.message());
        self->setJoining(false);
    } catch (const std::exception &e) {
        toasts->showError(QString::fromUtf8(e.what()));
        self->setJoining(false);
    }
}

QCoro::Task<void> GameInviteDialog::checkClipboardForInvite(Context context) {
    Toaster *toasts = &context.toasts;
    try {
        auto checking = check(std::move(context));
        co_await checking;
    } catch (const std::exception &e) {
        toasts->showError(QStringLiteral("检查剪贴板失败：") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> GameInviteDialog::check(Context context) {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (!text.contains(GameShareService::kMarkerStart))
        co_return;
    const InviteParse parsed = GameShareService::parseInviteText(text);
    if (!parsed.invite) {
        context.toasts.showWarning(parsed.problem);
        context.toasts.showWarning(QStringLiteral("无效的邀请链接"));
        co_return;
    }
    const InviteInfo invite = *parsed.invite;
    // The member's own share, or an invitation already offered.
    if (context.share->loadLastShareRandomStr() == invite.randomStr)
        co_return;
    std::optional<SharedRoomInfo> room;
    try {
        // Said below in the lookup's own words; the request layer stays quiet.
        auto lookup = context.api.quiet().getRoomInfoByShareCode(invite.shareCode);
        room = co_await lookup;
    } catch (const std::exception &e) {
        // Not stored: the next gain of focus asks again.
        context.toasts.showError(QStringLiteral("获取房间信息失败：") + QString::fromUtf8(e.what()));
        co_return;
    }
    context.share->saveLastShareRandomStr(invite.randomStr);
    if (!context.window)
        co_return;
    auto *dialog = new GameInviteDialog(context.window, std::move(*room), context.api, context.toasts,
                                        std::move(context.join), context.images);
    dialog->open();
}

} // namespace kivo
