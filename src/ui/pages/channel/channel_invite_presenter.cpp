#include "pages/channel/channel_invite_presenter.h"

#include "api/channel/channel_invite_api.h"
#include "models/channel/channel_invite_info.h"
#include "navigation/navigator.h"
#include "overlay/overlay_host.h"
#include "pages/channel/widgets/channel_invite_dialog.h"
#include "services/channel/channel_provider.h"
#include "services/core_services.h"
#include "services/toasts.h"

#ifdef Q_OS_WIN
#include "platform/window_foreground.h"
#endif

#include <QTimer>

namespace kivo {

ChannelInvitePresenter::ChannelInvitePresenter(ApiService &api, ImageLoader *images, QObject *parent)
    : QObject(parent), m_api(api), m_images(images) {}

ChannelInvitePresenter::~ChannelInvitePresenter() { closeDialog(); }

ChannelInviteDialog *ChannelInvitePresenter::dialog() const {
    return m_dialog && !m_dialog->isClosing() ? m_dialog.data() : nullptr;
}

void ChannelInvitePresenter::install(CoreServices &core) {
    ChannelProvider *channels = &core.channels;
    setKnownServerLookup([channels](const QString &channelId) -> std::optional<QString> {
        const auto channel = channels->channelById(channelId);
        if (!channel)
            return std::nullopt;
        return channel->defaultChannel.value_or(QString());
    });
    setAfterJoin([channels] { return channels->loadChannels(); });
    core.invitations.setPresenter(this);
}

bool ChannelInvitePresenter::bringToFront() {
    auto *host = OverlayHost::main();
    if (!host)
        return false;
    QWidget *window = host->window();
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
#ifdef Q_OS_WIN
    return platform::WindowForeground::system().bringToFront(static_cast<quintptr>(window->winId()));
#else
    return true;
#endif
}

bool ChannelInvitePresenter::canPresent() const {
    const Navigator *navigator = Navigator::current();
    return navigator && navigator->hasContext();
}

void ChannelInvitePresenter::handOver(const QString &code) { m_tasks.start(resolve(code)); }

QCoro::Task<void> ChannelInvitePresenter::resolve(QString code) {
    const TaskScope::Life life = m_tasks.life();
    const quint64 ticket = m_generation.next();
    ChannelInviteApi invites(m_api);
    std::optional<ChannelInviteInfo> info;
    try {
        auto lookup = invites.getInviteInfo(code);
        info = co_await lookup;
    } catch (...) {
    }
    if (!life || !m_generation.isCurrent(ticket))
        co_return; // a later hand-over took over
    if (!info) {
        Toasts::showError(QStringLiteral("获取邀请信息失败"));
        co_return;
    }
    present(*info);
}

void ChannelInvitePresenter::present(const ChannelInviteInfo &info) {
    // Only a dialog of our own is closed: whatever else is open (a payment, unsaved settings) stays.
    closeDialog();
    if (const auto defaultChannel = m_knownServer ? m_knownServer(info.channelId) : std::nullopt) {
        if (auto *navigator = Navigator::current())
            navigator->go(QStringLiteral("/channel/") + info.channelId + QLatin1Char('/') + *defaultChannel);
        return;
    }
    // On the next turn of the loop, after the closing dialog has let go of the window.
    QTimer::singleShot(0, this, [this, info] {
        // Both come with the main window's router; the dialog opens the joined server through it.
        auto *host = OverlayHost::main();
        auto *navigator = Navigator::current();
        if (!host || !navigator)
            return;
        closeDialog();
        auto *dialog = new ChannelInviteDialog(host, {m_api, m_images, m_afterJoin, *navigator}, info);
        dialog->open();
        m_dialog = dialog;
    });
}

void ChannelInvitePresenter::closeDialog() {
    if (m_dialog && !m_dialog->isClosing())
        m_dialog->close();
    m_dialog = nullptr;
}

} // namespace kivo
