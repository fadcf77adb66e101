#include "pages/channel/components/invite_dialog.h"

#include "api/channel/channel_invite_api.h"
#include "api/friend/friend_relation_api.h"
#include "build_settings.h"
#include "controls/close_button.h"
#include "controls/text_button.h"
#include "pages/friend/widgets/friend_list.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "toasts/toaster.h"
#include "utils/date_formatter.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kivo {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 600;
constexpr int kTickMs = 1000;

std::optional<QDateTime> parseExpiry(const QJsonValue &value) {
    const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return parsed.isValid() ? std::optional<QDateTime>(parsed) : std::nullopt;
}

} // namespace

InviteDialog::InviteDialog(QWidget *context, Services services, QString channelId, QString channelName,
                           QString channelSonId)
    : OverlayDialog(context), m_services(services), m_channelId(std::move(channelId)),
      m_channelName(std::move(channelName)), m_channelSonId(std::move(channelSonId)), m_countdown(new QTimer(this)) {
    setObjectName(QStringLiteral("inviteDialog"));
    setPanelColor(PanelColor::background);
    panel()->setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel(QStringLiteral("邀请好友加入\"%1\"").arg(m_channelName), panel());
    m_title->setObjectName(QStringLiteral("inviteDialogTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setTextFormat(Qt::PlainText);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(new CloseButton(
        CloseButton::dialog(), [this] { close(); }, panel()));
    column->addLayout(titleRow);

    m_friends = new FriendList(FriendRelationApi(m_services.api), m_services.images, panel());
    connect(m_friends, &FriendList::inviteRequested, this, &InviteDialog::invite);
    column->addWidget(m_friends, 1);

    m_linkArea = new QStackedWidget(panel());
    m_linkArea->setObjectName(QStringLiteral("inviteLinkArea"));
    auto *spinnerPage = new QWidget(m_linkArea);
    auto *spinnerRow = new QHBoxLayout(spinnerPage);
    spinnerRow->addWidget(new BusySpinner(24, 2, std::nullopt, spinnerPage), 0, Qt::AlignCenter);
    m_linkArea->addWidget(spinnerPage);

    auto *linkPage = new QWidget(m_linkArea);
    auto *linkColumn = new QVBoxLayout(linkPage);
    linkColumn->setContentsMargins(0, 0, 0, 0);
    linkColumn->setSpacing(8);
    auto *hint = new QLabel(QStringLiteral("分享此链接，好友点击即可加入你的服务器"), linkPage);
    linkColumn->addWidget(hint);
    m_linkBox = new QWidget(linkPage);
    m_linkBox->setObjectName(QStringLiteral("inviteLinkBox"));
    m_linkBox->setAttribute(Qt::WA_StyledBackground);
    auto *boxRow = new QHBoxLayout(m_linkBox);
    boxRow->setContentsMargins(12, 6, 6, 6);
    boxRow->setSpacing(6);
    m_linkLabel = new QLabel(m_linkBox);
    m_linkLabel->setObjectName(QStringLiteral("inviteLink"));
    m_linkLabel->setTextFormat(Qt::PlainText);
    m_linkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxRow->addWidget(m_linkLabel, 1);
    m_linkDivider = new QWidget(m_linkBox);
    m_linkDivider->setFixedSize(1, 20);
    m_linkDivider->setAttribute(Qt::WA_StyledBackground);
    boxRow->addWidget(m_linkDivider);
    m_copy = new TextButton(QStringLiteral("复制"), TextButton::Tone::primary, m_linkBox);
    m_copy->setObjectName(QStringLiteral("inviteCopyButton"));
    connect(m_copy, &TextButton::clicked, this, &InviteDialog::copyInviteLink);
    boxRow->addWidget(m_copy);
    linkColumn->addWidget(m_linkBox);
    m_expiry = new QLabel(linkPage);
    m_expiry->setObjectName(QStringLiteral("inviteExpiry"));
    m_expiry->setProperty("textRole", "secondary");
    linkColumn->addWidget(m_expiry);
    m_linkArea->addWidget(linkPage);
    m_linkError = new LoadErrorView(
        QStringLiteral("邀请链接加载失败"), [this] { retryLink(); }, m_linkArea);
    m_linkError->setObjectName(QStringLiteral("inviteLinkError"));
    m_linkError->layout()->setContentsMargins(0, 0, 0, 0);
    m_linkError->layout()->setSpacing(8);
    m_linkArea->addWidget(m_linkError);
    m_linkArea->setFixedHeight(std::max(linkPage->sizeHint().height(), m_linkError->sizeHint().height()));
    column->addWidget(m_linkArea);

    m_countdown->setInterval(kTickMs);
    connect(m_countdown, &QTimer::timeout, this, &InviteDialog::updateExpiry);
    connect(this, &OverlayDialog::finished, m_countdown, &QTimer::stop);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &InviteDialog::applyTheme);
    applyTheme();
    showLink();
    m_tasks.start(loadInviteCode(this));
}

QString InviteDialog::expireTimeText(const std::optional<QDateTime> &expireTime, const QDateTime &now) {
    if (!expireTime)
        return {};
    const qint64 remaining = now.msecsTo(*expireTime);
    // Nothing left to count is as good as gone.
    if (remaining <= 0)
        return QStringLiteral("邀请链接已过期");
    return QStringLiteral("你的邀请链接，将在") + DateFormatter::formatDuration(remaining) + QStringLiteral("过期。");
}

QCoro::Task<void> InviteDialog::loadInviteCode(InviteDialog *self) {
    // The dialog says what failed; the request layer stays quiet.
    ChannelInviteApi invites(self->m_services.api.quiet());
    try {
        auto call = invites.getInviteCode(self->m_channelId, self->m_channelSonId);
        const QJsonObject reply = co_await self->m_tasks.guard(std::move(call));
        if (self->isClosing())
            co_return;
        self->m_link = QString::fromUtf8(build::kSiteUrl) + QStringLiteral("/invite/") +
                       reply.value(QStringLiteral("inviteCode")).toString();
        self->m_expireTime = parseExpiry(reply.value(QStringLiteral("expireTime")));
        self->m_loading = false;
        self->m_linkFailed = false;
        self->m_countdown->start();
    } catch (const std::exception &e) {
        if (self->isClosing())
            co_return;
        self->m_loading = false;
        self->m_linkFailed = true;
        self->m_services.toasts.showError(QStringLiteral("加载邀请码失败：") + errorText(e));
    }
    self->showLink();
}

void InviteDialog::retryLink() {
    if (m_loading)
        return;
    m_loading = true;
    m_linkFailed = false;
    showLink();
    m_tasks.start(loadInviteCode(this));
}

void InviteDialog::showLink() {
    m_linkArea->setCurrentIndex(m_loading ? 0 : m_linkFailed ? 2 : 1);
    m_linkLabel->setText(m_link);
    m_copy->setEnabled(!m_link.isEmpty());
    updateExpiry();
}

void InviteDialog::updateExpiry() { m_expiry->setText(expireTimeText(m_expireTime, QDateTime::currentDateTime())); }

void InviteDialog::copyInviteLink() {
    if (m_link.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_link);
    m_services.toasts.showSuccess(QStringLiteral("邀请链接已复制到剪贴板"));
}

void InviteDialog::invite(const FriendInfo &info) {
    m_inviting.insert(info.sessionId);
    syncFriends();
    m_tasks.startOutliving(sendInvite(this, &m_services.api, &m_services.toasts, m_channelId, m_channelSonId, info));
}

QCoro::Task<void> InviteDialog::sendInvite(InviteDialog *self, ApiService *api, Toaster *toasts, QString channelId,
                                           QString channelSonId, FriendInfo info) {
    const TaskScope::Life life = self->m_tasks.life();
    bool sent = false;
    try {
        ChannelInviteApi invites(api->quiet());
        auto call = invites.sendInvite(channelId, channelSonId, info.sessionId);
        // unguarded: an invitation once sent is told of also when the dialog goes (the life below)
        co_await call;
        sent = true;
        toasts->showSuccess(QStringLiteral("已向 ") + info.nickname + QStringLiteral(" 发送邀请"));
    } catch (const std::exception &e) {
        toasts->showError(QStringLiteral("邀请失败：") + errorText(e));
    }
    if (!life || self->isClosing())
        co_return;
    if (sent)
        self->m_invited.insert(info.sessionId);
    self->m_inviting.remove(info.sessionId);
    self->syncFriends();
}

void InviteDialog::syncFriends() { m_friends->setInvitationState(m_invited, m_inviting); }

void InviteDialog::applyTheme() {
    m_linkBox->setStyleSheet(QStringLiteral("QWidget#inviteLinkBox { border: 1px solid %1; border-radius: 6px; }")
                                 .arg(cssColor(ThemeHelper::dividerColor())));
    m_linkDivider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(ThemeHelper::dividerColor())));
}

QRect InviteDialog::panelGeometry(const QSize &) const { return OverlayDialog::panelGeometry(QSize(kWidth, kHeight)); }

} // namespace kivo
