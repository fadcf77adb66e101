#include "pages/chat/widgets/message_type/channel_invite_widget.h"

#include "api/channel/channel_invite_api.h"
#include "controls/app_button.h"
#include "navigation/navigator.h"
#include "pages/channel/widgets/channel_text_icon.h"
#include "services/api_exception.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "tooltips/plain_tool_tip.h"
#include "views/icon_glyph.h"
#include "views/line_clamp_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kChannelInviteWidgetIconSize = 38;

// One line of the sender's text, cut with an ellipsis to the width the button leaves it.
LineClampLabel *channelInviteLine(const QString &text, int pixelSize, bool bold, QWidget *parent) {
    auto *line = new LineClampLabel(text, 1, parent);
    line->setTextFormat(Qt::PlainText);
    QFont f = line->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    line->setFont(f);
    return line;
}

} // namespace

ChannelInviteWidget::ChannelInviteWidget(ChatMessageContent content, InviteCardServices services, QWidget *parent)
    : QWidget(parent), m_invite(ChannelInviteContent::fromContent(content.content)), m_services(std::move(services)) {
    setObjectName(QStringLiteral("channelInviteCard"));
    setFixedWidth(kWidth);
    m_expired = m_invite.isExpired(QDateTime::currentDateTime());
    const QString name = m_invite.channelName;
    const QString icon = m_invite.channelIcon;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    column->addWidget(inviteCardLabel(QStringLiteral("服务器邀请"), 14, true, this));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    if (m_services.images)
        row->addWidget(new ChannelTextIcon(name, kChannelInviteWidgetIconSize, *m_services.images,
                                           icon.isEmpty() ? std::nullopt : std::optional<QString>(icon), this));
    auto *details = new QVBoxLayout;
    details->setSpacing(4);
    const auto &type = tokens::type();
    auto *nameLabel = channelInviteLine(name, type.body, true, this);
    nameLabel->setObjectName(QStringLiteral("channelInviteName"));
    nameLabel->setToolTip(plainToolTip(name));
    details->addWidget(nameLabel);
    auto *members = new QHBoxLayout;
    members->setSpacing(4);
    members->addWidget(new IconGlyph(
        QStringLiteral("group"), 14, [] { return ThemeHelper::secondaryTextColor(); }, this));
    auto *count =
        channelInviteLine(QStringLiteral("成员数：%1").arg(m_invite.channelUserNum), type.caption, false, this);
    count->setObjectName(QStringLiteral("channelInviteMembers"));
    members->addWidget(count, 1);
    details->addLayout(members);
    row->addLayout(details, 1);
    if (!m_expired) {
        const bool joined = m_invite.isJoin;
        AppButtonOptions options;
        options.text = joined ? QStringLiteral("已加入") : QStringLiteral("加入");
        options.loadingText = QString();
        options.height = 30;
        options.padding = QMargins(14, 4, 14, 4);
        options.disabled = joined;
        options.onPressed = [this] { handleJoin(); };
        m_join = new AppButton(options, this);
        m_join->setObjectName(QStringLiteral("channelInviteJoin"));
        // The name gives way, never the button's text.
        m_join->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(m_join, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
}

void ChannelInviteWidget::setJoining(bool joining) {
    m_joining = joining;
    if (m_join)
        m_join->setLoading(joining);
}

void ChannelInviteWidget::handleJoin() {
    if (m_joining || !m_join)
        return;
    setJoining(true);
    m_tasks.start(join(m_invite.inviteCode));
}

QCoro::Task<void> ChannelInviteWidget::join(QString code) {
    // Not for the waits, which the guard covers: navigating may end the widget at once.
    const TaskScope::Life life = m_tasks.life();
    auto reload = m_services.reloadChannels;
    Toaster *toasts = &m_services.toasts;
    try {
        ChannelInviteApi invites(*m_services.api);
        auto joining = invites.joinChannel(std::move(code));
        const JoinChannelResult result = co_await m_tasks.guard(std::move(joining));
        if (reload) {
            auto reloading = reload();
            co_await m_tasks.guard(std::move(reloading));
        }
        m_services.navigator.go(QStringLiteral("/channel/") + result.id + QLatin1Char('/') + result.defaultChannel);
        setJoining(false);
    } catch (const JsonError &e) {
        // A reply the client cannot read reaches no toast of the request's own.
        toasts->showError(QString::fromUtf8(e.what()));
        if (life)
            setJoining(false);
    } catch (...) {
        // The request's own toast is the only message; the member may try again.
        if (life)
            setJoining(false);
    }
}

void ChannelInviteWidget::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = tokens::radius().large;
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeHelper::cardColor());
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    if (!m_expired)
        return;
    // The "已失效" stamp: a red ring, slightly turned, over the right part of the card.
    const QColor red = tokens::status().error;
    p.translate(width() - 52, height() / 2.0 + 6);
    p.rotate(-18);
    const QRectF stamp(-34, -34, 68, 68);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(red, 2.5));
    p.drawEllipse(stamp);
    p.setPen(QPen(red, 1));
    p.drawEllipse(stamp.adjusted(5, 5, -5, -5));
    QFont f = font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(stamp, Qt::AlignCenter, QStringLiteral("已失效"));
}

} // namespace kivo
