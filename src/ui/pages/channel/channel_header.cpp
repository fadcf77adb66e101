#include "pages/channel/channel_header.h"

#include "api/channel/channel_api.h"
#include "controls/tap_area.h"
#include "dialogs/confirm_dialog.h"
#include "models/channel/channel_permission.h"
#include "navigation/navigator.h"
#include "pages/channel/widgets/create_group_dialog.h"
#include "popups/custom_context_menu.h"
#include "services/channel/channel_provider.h"
#include "services/user/user_service.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "utils/shown_text.h"
#include "views/hover_container.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

const QString kInvite = QStringLiteral("邀请其他人");
const QString kSettings = QStringLiteral("服务器设置");
const QString kCreateGroup = QStringLiteral("创建分组");
const QString kLeave = QStringLiteral("退出服务器");

// The header's name and arrow, drawn by the header inside the frosted hover layer.
class HeaderFace : public QWidget {
public:
    HeaderFace(std::function<void(QPainter &, const QRect &)> paint, QWidget *parent)
        : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, rect());
    }

private:
    std::function<void(QPainter &, const QRect &)> m_paint;
};

} // namespace

ChannelHeader::ChannelHeader(Services services, ChannelSettingsOpeners openers, ChannelInviteOpener invite,
                             QWidget *parent)
    : QWidget(parent), m_services(services), m_openers(std::move(openers)), m_invite(std::move(invite)) {
    setObjectName(QStringLiteral("ChannelHeader"));
    setFixedHeight(kHeight);
    auto *face = new HeaderFace([this](QPainter &painter, const QRect &rect) { paintFace(painter, rect); }, nullptr);
    m_face = face;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HoverContainer(face, this));
    tapOn(this, [this] { showChannelMenu(); });
    m_arrow = new QVariantAnimation(this);
    m_arrow->setDuration(kArrowMs);
    connect(m_arrow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_turn = value.toReal();
        m_face->update();
    });
}

void ChannelHeader::setState(State state) {
    m_state = std::move(state);
    setCursor(m_state.isPreview ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    setAccessibleName(m_state.channelName);
    update();
    m_face->update();
}

QStringList ChannelHeader::menuEntries(const std::optional<ChannelPermission> &permission,
                                       const std::optional<QString> &subChannel, const std::optional<QString> &userId,
                                       const QString &createUser) {
    QStringList entries;
    if (permission) {
        if (permission->hasAnyPower({QStringLiteral("create_invite")}, subChannel.value_or(QString())))
            entries.append(kInvite);
        if (permission->hasAnyPower(
                {QStringLiteral("edit_channel"), QStringLiteral("edit_role"), QStringLiteral("repeal_invite")}))
            entries.append(kSettings);
        if (permission->hasAnyPower({QStringLiteral("edit_channel")}))
            entries.append(kCreateGroup);
    }
    if (!userId || *userId != createUser)
        entries.append(kLeave);
    return entries;
}

void ChannelHeader::showChannelMenu() {
    if (m_state.isPreview || !isVisible() || m_menuOpen)
        return;
    setMenuOpen(true);
    const QPoint position = mapTo(window(), QPoint((width() - kMenuWidth) / 2, height()));
    std::optional<QString> userId;
    if (const auto user = m_services.user.getCurrentUser())
        userId = user->id;
    const QStringList keys =
        menuEntries(m_services.channels.permission(), m_state.subChannel, userId, m_state.createUser);
    QPointer self(this);
    QList<ChannelMenuEntry> entries;
    const State state = m_state;
    for (const QString &key : keys) {
        if (key == kInvite)
            entries.append({QStringLiteral("person_add"), key, [self, state] {
                                if (self && self->m_invite)
                                    self->m_invite(self, state.channelId, state.channelName,
                                                   state.subChannel.value_or(QString()));
                            }});
        else if (key == kSettings)
            entries.append({QStringLiteral("settings"), key, [self, state] {
                                if (self && self->m_openers.server)
                                    self->m_openers.server(self, state.channelId, state.channelName, state.createUser);
                            }});
        else if (key == kCreateGroup)
            entries.append({QStringLiteral("create_new_folder"), key, [self, state] {
                                if (!self)
                                    return;
                                auto onRefresh = state.onRefresh ? state.onRefresh : [] {};
                                (new CreateGroupDialog(self, self->m_services.api, state.channelId, onRefresh))->open();
                            }});
        else if (key == kLeave)
            entries.append({QStringLiteral("logout"), key,
                            [self] {
                                if (self)
                                    self->leave();
                            },
                            true, true});
    }
    // Each entry closes the menu itself; the arrow turns back with it.
    for (ChannelMenuEntry &entry : entries) {
        auto action = entry.action;
        entry.action = [self, action] {
            if (self)
                self->closeChannelMenu();
            action();
        };
    }
    ContextMenuBuilder builder = [entries](CustomContextMenu *menu) { return buildChannelMenu(menu, entries); };
    auto onDismiss = [self] {
        if (self)
            self->closeChannelMenu();
    };
    m_tasks.start(showCustomContextMenu(builder, this, position, onDismiss));
}

void ChannelHeader::closeChannelMenu() { setMenuOpen(false); }

void ChannelHeader::setMenuOpen(bool open) {
    if (open == m_menuOpen)
        return;
    m_menuOpen = open;
    m_arrow->stop();
    m_arrow->setStartValue(m_turn);
    m_arrow->setEndValue(open ? 1.0 : 0.0);
    m_arrow->start();
}

void ChannelHeader::leave() {
    const QString channelId = m_state.channelId;
    QPointer self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("logout");
    options.iconColor = ThemeHelper::errorColor();
    options.onConfirm = [self, channelId]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->exitChannel(channelId);
    };
    showConfirmDialog(this, QStringLiteral("确认退出服务器"),
                      QStringLiteral("确定要退出\"") + m_state.channelName + QStringLiteral("\"吗？"), options);
}

QCoro::Task<void> ChannelHeader::exitChannel(QString channelId) {
    const TaskScope::Life life = m_tasks.life();
    ChannelApi channels(m_services.api);
    auto request = channels.exitChannel(channelId);
    // unguarded: leaving, and the reload after it, are not aborted by the header going (the life below)
    co_await request;
    if (!life)
        co_return;
    ChannelProvider *provider = &m_services.channels;
    Navigator *navigator = &m_services.navigator;
    Toaster *toasts = &m_services.toasts;
    try {
        auto reload = provider->loadChannels();
        // unguarded: the header may well go with the server left; the toast is the member's all the same
        co_await reload;
    } catch (const std::exception &) {
        // The member has left; the list shows it after its next reload.
        co_return;
    }
    toasts->showSuccess(QStringLiteral("已退出服务器"));
    if (life)
        navigator->go(QStringLiteral("/friend/friend-info/online"));
}

void ChannelHeader::paintEvent(QPaintEvent *) {
    if (m_state.backgroundOpacity <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), m_state.backgroundOpacity));
}

void ChannelHeader::paintFace(QPainter &painter, const QRect &rect) const {
    const QColor ink = m_state.backgroundOpacity == 1 ? ThemeHelper::textColor() : ThemeHelper::onPictureTextColor();
    QFont f = font();
    f.setPixelSize(15);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(ink);
    const QRect textRect(16, 0, rect.width() - 16 - 40, rect.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText::elided(QFontMetrics(f), m_state.channelName, Qt::ElideRight, textRect.width()));
    painter.save();
    painter.translate(QPointF(rect.width() - 24, rect.height() / 2.0));
    painter.rotate(180 * m_turn);
    IconFont::paint(painter, QRectF(-10.5, -10.5, 21, 21), QStringLiteral("keyboard_arrow_down"), ink);
    painter.restore();
}

} // namespace kivo
