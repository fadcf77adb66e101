#include "pages/channel/invite/channel_invite_page.h"

#include "api/channel/channel_invite_api.h"
#include "build_settings.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "navigation/navigator.h"
#include "pages/channel/widgets/channel_invite_card.h"
#include "services/api_service.h"
#include "services/channel/channel_provider.h"
#include "services/local/http_service.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/status_colors.h"
#include "toasts/toaster.h"
#include "views/busy_spinner.h"
#include "views/rounded_box.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcoronetworkreply.h>

namespace kivo {

namespace {

constexpr int kCardWidth = 480;
constexpr int kHandOverTimeoutMs = 5000;
const QString kOnlineFriends = QStringLiteral("/friend/friend-info/online");

void go(Navigator &navigator, const QString &path) { navigator.go(path); }

QString loginWithCode(const QString &code) {
    return QStringLiteral("/login?channelCode=") + QString::fromUtf8(QUrl::toPercentEncoding(code));
}

// The 64 px badge of the error and success views: a mark on a tinted tile.
class ChannelInvitePageBadge : public QWidget {
public:
    ChannelInvitePageBadge(QString glyph, QColor color, QWidget *parent)
        : QWidget(parent), m_glyph(std::move(glyph)), m_color(color) {
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::withOpacity(m_color, 0.15));
        p.drawRoundedRect(QRectF(rect()), 16, 16);
        IconFont::paint(p, QRectF(rect()).adjusted(14, 14, -14, -14), m_glyph, m_color);
    }

private:
    QString m_glyph;
    QColor m_color;
};

// A centred card of at most 480 px on the page.
QWidget *card(QWidget *content, QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->addStretch();
    content->setMaximumWidth(kCardWidth);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

QLabel *text(const QString &value, int pixelSize, bool bold, AppStyle::TextRole role, QWidget *parent) {
    auto *label = new QLabel(value, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    AppStyle::setTextRole(label, role);
    return label;
}

AppButton *wideButton(const QString &label, std::function<void()> onPressed, QWidget *parent) {
    AppButtonOptions options;
    options.text = label;
    options.height = 48;
    options.onPressed = std::move(onPressed);
    auto *button = new AppButton(options, parent);
    button->setMinimumWidth(kCardWidth - 48);
    return button;
}

QWidget *notice(ChannelInvitePageBadge *badge, const QString &title, const QString &line, QWidget *parent) {
    // Badge, title, line and actions on the card colour.
    auto *box = new RoundedBox([] { return ThemeHelper::cardColor(); }, 12, parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(12);
    badge->setParent(box);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addWidget(text(title, 20, true, AppStyle::TextRole::normal, box));
    column->addWidget(text(line, 14, false, AppStyle::TextRole::secondary, box));
    column->addSpacing(8);
    return box;
}

} // namespace

QUrl ChannelInvitePage::defaultHandOverUrl() { return handOverUrlAt(HttpService::kClientPort); }

QUrl ChannelInvitePage::handOverUrlAt(quint16 port) {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/showChannelInvite").arg(port));
}

ChannelInvitePage::ChannelInvitePage(QString code, Services services, QWidget *parent)
    : QWidget(parent), m_code(std::move(code)), m_services(std::move(services)) {
    setObjectName(QStringLiteral("channelInvitePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    auto *spinner = new BusySpinner(36, 3, std::nullopt);
    m_stack->addWidget(card(spinner, m_stack));
    m_signedIn = m_services.user.isLoggedIn();
    m_tasks.start(load());
}

void ChannelInvitePage::show(View view) {
    m_view = view;
    m_mainButton = nullptr;
    QWidget *page = nullptr;
    switch (view) {
    case View::loading:
        return;
    case View::invalid:
        page = buildInvalid();
        break;
    case View::handedOver:
        page = buildHandedOver();
        break;
    case View::invitation:
        page = buildInvitation();
        break;
    }
    while (m_stack->count() > 0) {
        QWidget *old = m_stack->widget(0);
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->addWidget(page);
}

QCoro::Task<void> ChannelInvitePage::load() {
    ChannelInviteApi invites(m_services.api);
    std::optional<ChannelInviteInfo> info;
    try {
        auto lookup = invites.getInviteInfo(m_code);
        info = co_await m_tasks.guard(std::move(lookup));
    } catch (...) {
    }
    if (!info) {
        m_services.toasts.showError(QStringLiteral("获取邀请信息失败"));
        show(View::invalid);
        co_return;
    }
    m_info = info;
    show(View::invitation);
    auto offering = handOver();
    co_await m_tasks.guard(std::move(offering));
}

QCoro::Task<void> ChannelInvitePage::handOver() {
    if (!m_info)
        co_return;
    QNetworkRequest request(m_services.handOverUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // What a browser sends from the site's page; the client takes hand-overs from that origin only.
    request.setRawHeader("Origin", build::kSiteOrigin);
    request.setTransferTimeout(kHandOverTimeoutMs);
    const QByteArray body = QJsonDocument(m_info->toJson()).toJson(QJsonDocument::Compact);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_services.api.network().post(request, body),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    // Whatever answers on the port is read no further than an answer of the client's own could be long; the
    // transfer then stalls and times out, and counts as not taken.
    reply->setReadBufferSize(HttpService::kMaxAnswerBytes + 1);
    co_await m_tasks.guard(reply.get());
    // Anything but a 200 saying so counts as not taken, silently.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool taken = HttpService::answerTakesInvitation(status, reply->read(HttpService::kMaxAnswerBytes + 1));
    if (taken && m_view != View::handedOver)
        show(View::handedOver);
    emit handOverAnswered(taken);
}

void ChannelInvitePage::handOverAgain() { m_tasks.start(handOver()); }

void ChannelInvitePage::handleContinue() {
    if (m_busy)
        return;
    if (!m_signedIn) {
        go(m_services.navigator, loginWithCode(m_code));
        return;
    }
    m_busy = true;
    if (m_mainButton)
        m_mainButton->setLoading(true);
    m_tasks.start(joinHere());
}

QCoro::Task<void> ChannelInvitePage::joinHere() {
    ChannelInviteApi invites(m_services.api);
    ChannelProvider *channels = &m_services.channels;
    try {
        auto joining = invites.joinChannel(m_code);
        const JoinChannelResult joined = co_await m_tasks.guard(std::move(joining));
        auto reloading = channels->loadChannels();
        co_await m_tasks.guard(std::move(reloading));
        go(m_services.navigator, QStringLiteral("/channel/") + joined.id + QLatin1Char('/') + joined.defaultChannel);
    } catch (...) {
        // The request's own toast is the only message.
    }
    m_busy = false;
    if (m_mainButton)
        m_mainButton->setLoading(false);
}

QWidget *ChannelInvitePage::buildInvalid() {
    auto *box = notice(new ChannelInvitePageBadge(QStringLiteral("close"), ThemeHelper::errorColor(), nullptr),
                       QStringLiteral("邀请无效"),
                       QStringLiteral("该邀请链接可能已经过期，也可能是因为一些原因被关闭。"), m_stack);
    auto *skip = wideButton(
        QStringLiteral("跳过加入服务器，继续使用柯沃"),
        [navigator = &m_services.navigator] { go(*navigator, kOnlineFriends); }, box);
    skip->setObjectName(QStringLiteral("skipInviteButton"));
    box->layout()->addWidget(skip);
    return card(box, m_stack);
}

QWidget *ChannelInvitePage::buildHandedOver() {
    auto *box =
        notice(new ChannelInvitePageBadge(QStringLiteral("check"), tokens::status().success, nullptr),
               QStringLiteral("已将消息发送到柯沃客户端"), QStringLiteral("请在柯沃客户端查看邀请信息"), m_stack);
    m_mainButton = wideButton(
        QStringLiteral("前往柯沃客户端查看"), [this] { handOverAgain(); }, box);
    m_mainButton->setObjectName(QStringLiteral("handOverAgainButton"));
    box->layout()->addWidget(m_mainButton);
    auto *web = new TextButton(QStringLiteral("我要使用网页版"), TextButton::Tone::secondary, box);
    web->setObjectName(QStringLiteral("useWebButton"));
    const QString code = m_info ? m_info->code : m_code;
    connect(web, &TextButton::clicked, this,
            [code, navigator = &m_services.navigator] { go(*navigator, loginWithCode(code)); });
    box->layout()->addWidget(web);
    box->layout()->setAlignment(web, Qt::AlignHCenter);
    return card(box, m_stack);
}

QWidget *ChannelInvitePage::buildInvitation() {
    auto *actions = new QWidget;
    auto *column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 8, 0, 0);
    m_mainButton = wideButton(
        m_signedIn ? QStringLiteral("接受邀请") : QStringLiteral("使用网页版加入"), [this] { handleContinue(); },
        actions);
    m_mainButton->setObjectName(QStringLiteral("continueButton"));
    column->addWidget(m_mainButton);
    const ChannelInviteCard::Content content{m_info->nickname,    m_info->headPortrait,     m_info->channelName,
                                             m_info->channelIcon, m_info->channelOnlineNum, m_info->channelNum};
    auto *invite = new ChannelInviteCard(content, actions, m_services.images, m_stack);
    invite->setFixedWidth(kCardWidth);
    return card(invite, m_stack);
}

} // namespace kivo
