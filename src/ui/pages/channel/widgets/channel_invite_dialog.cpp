#include "pages/channel/widgets/channel_invite_dialog.h"

#include "api/channel/channel_invite_api.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "navigation/navigator.h"
#include "pages/channel/widgets/channel_invite_card.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kivo {

ChannelInviteDialog::ChannelInviteDialog(QWidget *context, Services services, ChannelInviteInfo info)
    : OverlayDialog(context), m_services(std::move(services)), m_info(std::move(info)) {
    setObjectName(QStringLiteral("channelInviteDialog"));
    setBarrierDismissible(false);
    setPanelDecorated(false);

    auto *actions = new QWidget;
    auto *column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    AppButtonOptions options;
    options.text = QStringLiteral("接受邀请");
    options.height = 44;
    options.onPressed = [this] { accept(); };
    m_accept = new AppButton(options, actions);
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    column->addWidget(m_accept);
    m_decline = new TextButton(QStringLiteral("不了，下次一定"), TextButton::Tone::secondary, actions);
    m_decline->setObjectName(QStringLiteral("declineButton"));
    connect(m_decline, &TextButton::clicked, this, [this] { close(); });
    column->addWidget(m_decline, 0, Qt::AlignHCenter);

    const ChannelInviteCard::Content content{m_info.nickname,    m_info.headPortrait,     m_info.channelName,
                                             m_info.channelIcon, m_info.channelOnlineNum, m_info.channelNum};
    auto *card = new ChannelInviteCard(content, actions, m_services.images, panel());
    card->setFixedWidth(400);
    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void ChannelInviteDialog::accept() {
    if (m_busy)
        return;
    setBusy(true);
    m_tasks.start(join());
}

QCoro::Task<void> ChannelInviteDialog::join() {
    // Not for the waits, which the guard covers: navigating may end the dialog at once.
    const TaskScope::Life life = m_tasks.life();
    ChannelInviteApi invites(m_services.api);
    const QString code = m_info.code;
    auto afterJoin = m_services.afterJoin;
    try {
        auto joining = invites.joinChannel(code);
        const JoinChannelResult result = co_await m_tasks.guard(std::move(joining));
        if (afterJoin) {
            auto reloading = afterJoin();
            co_await m_tasks.guard(std::move(reloading));
        }
        m_services.navigator.go(QStringLiteral("/channel/") + result.id + QLatin1Char('/') + result.defaultChannel);
        close(true);
    } catch (...) {
        // The request's own toast is the only message; the member may try again.
        if (life)
            setBusy(false);
    }
}

void ChannelInviteDialog::setBusy(bool busy) {
    m_busy = busy;
    m_accept->setLoading(busy);
    m_decline->setEnabled(!busy);
}

} // namespace kivo
