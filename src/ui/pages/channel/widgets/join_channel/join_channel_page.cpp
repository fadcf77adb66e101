#include "pages/channel/widgets/join_channel/join_channel_page.h"

#include "api/channel/channel_invite_api.h"
#include "build_settings.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "navigation/navigator.h"
#include "pages/channel/widgets/join_channel/join_channel_parts.h"
#include "services/channel/channel_provider.h"
#include "style/app_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLabel *bodyText(const QString &text, AppStyle::TextRole role, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    AppStyle::setTextRole(label, role);
    return label;
}

} // namespace

QStringList JoinChannelPage::exampleLines() {
    const QUrl site(QString::fromUtf8(build::kSiteUrl));
    QString domain = site.host();
    if (site.port() > 0)
        domain += QLatin1Char(':') + QString::number(site.port());
    return {QStringLiteral("https://") + domain + QStringLiteral("/xxxx (完全体)"),
            domain + QStringLiteral("/xxxx (简化体)"), QStringLiteral("xxxx (极简体)"),
            QStringLiteral("123456789 (预通的唯一ID)")};
}

JoinChannelPage::JoinChannelPage(Services services, std::function<void()> onBack, std::function<void()> onClose,
                                 QWidget *parent)
    : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("joinChannelPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(join_channel::titleRow(QStringLiteral("加入服务器"), std::move(onClose), this));
    column->addSpacing(16);
    column->addWidget(bodyText(QStringLiteral("恭喜你发现了服务器加入页面"), AppStyle::TextRole::normal, this));
    column->addSpacing(8);
    column->addWidget(
        bodyText(QStringLiteral("在下面输入邀请链接或服务器ID进行加入服务器操作，他们大致长下面这个样子："),
                 AppStyle::TextRole::secondary, this));
    column->addSpacing(8);
    for (const QString &line : exampleLines()) {
        column->addWidget(bodyText(line, AppStyle::TextRole::primary, this));
        column->addSpacing(4);
    }
    column->addSpacing(12);
    m_input = new AppTextField(QStringLiteral("输入邀请链接或服务器ID"), this);
    m_input->setObjectName(QStringLiteral("joinChannelInput"));
    column->addWidget(m_input);
    column->addSpacing(20);
    column->addWidget(join_channel::divider(this));
    column->addSpacing(12);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *back = new TextButton(QStringLiteral("上一步"), TextButton::Tone::secondary, this);
    connect(back, &TextButton::clicked, this, std::move(onBack));
    AppButtonOptions options;
    options.text = QStringLiteral("加入");
    options.onPressed = [this] { handleJoin(); };
    m_join = new AppButton(options, this);
    m_join->setObjectName(QStringLiteral("joinChannelJoinButton"));
    buttons->addWidget(back);
    buttons->addSpacing(8);
    buttons->addWidget(m_join);
    column->addLayout(buttons);

    // The field takes the keyboard once the page is on screen; Enter sends nothing.
    QTimer::singleShot(0, m_input, qOverload<>(&QWidget::setFocus));
}

void JoinChannelPage::handleJoin() {
    const QString text = m_input->text().trimmed();
    if (m_busy || text.isEmpty())
        return;
    setBusy(true);
    m_tasks.start(join(text));
}

QCoro::Task<void> JoinChannelPage::join(QString text) {
    // Not for the waits, which the guard covers: navigating may end the page at once.
    const TaskScope::Life life = m_tasks.life();
    ChannelInviteApi invites(m_services.api);
    ChannelProvider *channels = &m_services.channels;
    Navigator *navigator = m_services.navigator;
    try {
        auto joining = invites.joinChannel(text);
        const JoinChannelResult result = co_await m_tasks.guard(std::move(joining));
        auto reloading = channels->loadChannels();
        co_await m_tasks.guard(std::move(reloading));
        if (navigator)
            navigator->go(QStringLiteral("/channel/") + result.id + QLatin1Char('/') + result.defaultChannel);
    } catch (...) {
        // The request's own toast is the only message.
    }
    if (life)
        setBusy(false);
}

void JoinChannelPage::setBusy(bool busy) {
    m_busy = busy;
    m_join->setLoading(busy);
}

} // namespace kivo
