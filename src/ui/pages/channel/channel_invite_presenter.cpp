#include "pages/channel/channel_invite_presenter.h"

#include "api/channel/channel_invite_api.h"
#include "models/channel/channel_invite_info.h"
#include "navigation/navigator.h"
#include "overlay/overlay_host.h"
#include "pages/channel/widgets/channel_invite_dialog.h"
#include "services/api_exception.h"
#include "services/channel/channel_provider.h"
#include "services/core_services.h"
#include "services/toasts.h"
#include "utils/bounded_wait.h"

#ifdef Q_OS_WIN
#include "platform/window_foreground.h"
#endif

#include <qcoro/qcorotimer.h>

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

namespace {

const QString kLookupFailed = QStringLiteral("获取邀请信息失败");

struct InvitationLookup {
    std::optional<ChannelInviteInfo> info;
    QString failure; // why not, for the web page
    QString notice;  // what the member is told; empty when the request layer told it already, or nothing should
};

// Quiet: the hand-over tells the member once, whatever failed.
QCoro::Task<void> lookUpInvitation(ChannelInviteApi invites, QString code, std::shared_ptr<InvitationLookup> out) {
    try {
        auto lookup = invites.getInviteInfo(code);
        out->info = co_await lookup;
    } catch (const ApiException &e) {
        out->failure = e.message().isEmpty() ? kLookupFailed : e.message();
        // A refused session has been told of already; a silent failure is told of by no one.
        if (e.status() != 401 && !e.isSilent())
            out->notice = out->failure;
    } catch (const std::exception &e) {
        out->failure = errorText(e);
        out->notice = kLookupFailed;
    }
}

InvitationPresenter::Outcome notShown(const QString &why) { return {false, why}; }

InvitationPresenter::Outcome shownOutcome() { return {true, QString()}; }

} // namespace

QCoro::Task<InvitationPresenter::Outcome>
ChannelInvitePresenter::handOver(QString code, std::chrono::milliseconds limit, StillWanted wanted) {
    const TaskScope::Life life = m_tasks.life();
    const quint64 ticket = m_generation.next();
    const auto found = std::make_shared<InvitationLookup>();
    // Past the limit the page has stopped waiting: what the lookup finds then is not shown.
    auto waiting = waitAtMost(lookUpInvitation(ChannelInviteApi(m_api.quiet()), code, found), limit);
    // unguarded: the invitation page is answered also when the client closes meanwhile (the life below)
    const bool inTime = co_await waiting;
    if (!life)
        co_return notShown(QStringLiteral("客户端已关闭"));
    if (!inTime) {
        if (m_generation.isCurrent(ticket))
            Toasts::showError(kLookupFailed);
        co_return notShown(QStringLiteral("获取邀请信息超时"));
    }
    if (!m_generation.isCurrent(ticket))
        co_return notShown(QStringLiteral("已有新的邀请"));
    if (!found->info) {
        if (!found->notice.isEmpty())
            Toasts::showError(found->notice);
        co_return notShown(found->failure);
    }
    auto presenting = present(*found->info, ticket, std::move(wanted));
    // unguarded: the presentation answers for itself when the client closes meanwhile
    co_return co_await presenting;
}

QCoro::Task<InvitationPresenter::Outcome> ChannelInvitePresenter::present(ChannelInviteInfo info, quint64 ticket,
                                                                          StillWanted wanted) {
    const TaskScope::Life life = m_tasks.life();
    if (!wanted())
        co_return notShown(QStringLiteral("获取邀请信息超时"));
    // Only a dialog of our own is closed: whatever else is open (a payment, unsaved settings) stays.
    closeDialog();
    if (const auto defaultChannel = m_knownServer ? m_knownServer(info.channelId) : std::nullopt) {
        auto *navigator = Navigator::current();
        if (!navigator)
            co_return notShown(QStringLiteral("无法显示邀请弹窗：上下文不存在"));
        navigator->go(QStringLiteral("/channel/") + info.channelId + QLatin1Char('/') + *defaultChannel);
        co_return shownOutcome();
    }
    // On the next turn of the loop, after the closing dialog has let go of the window.
    auto turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    // unguarded: the invitation page is answered also when the client closes meanwhile (the life below)
    co_await turn;
    if (!life)
        co_return notShown(QStringLiteral("客户端已关闭"));
    if (!m_generation.isCurrent(ticket))
        co_return notShown(QStringLiteral("已有新的邀请"));
    if (!wanted())
        co_return notShown(QStringLiteral("获取邀请信息超时"));
    // Both come with the main window's router; the dialog opens the joined server through it.
    auto *host = OverlayHost::main();
    auto *navigator = Navigator::current();
    if (!host || !navigator)
        co_return notShown(QStringLiteral("无法显示邀请弹窗：上下文不存在"));
    closeDialog();
    auto *dialog = new ChannelInviteDialog(host, {m_api, m_images, m_afterJoin, *navigator}, info);
    dialog->open();
    m_dialog = dialog;
    co_return shownOutcome();
}

void ChannelInvitePresenter::closeDialog() {
    if (m_dialog && !m_dialog->isClosing())
        m_dialog->close();
    m_dialog = nullptr;
}

} // namespace kivo
