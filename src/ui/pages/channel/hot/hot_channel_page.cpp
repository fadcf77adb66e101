#include "pages/channel/hot/hot_channel_page.h"

#include "api/channel/channel_hot_api.h"
#include "controls/app_text_field.h"
#include "controls/key_press.h"
#include "navigation/navigator.h"
#include "pages/channel/hot/hot_channel_card_skeleton.h"
#include "pages/channel/widgets/channel_preview_card.h"
#include "style/app_style.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "utils/translations.h"
#include "views/load_error_view.h"
#include "views/vertical_scroll_area.h"
#include "views/wrap_layout.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr qreal kHintOpacity = 179.0 / 255.0;

QLabel *sized(QLabel *label, int pixelSize, bool bold) {
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

} // namespace

HotChannelPage::HotChannelPage(ApiService &api, ImageLoader *images, Navigator &navigator, QWidget *parent)
    : QWidget(parent), m_api(api), m_images(images), m_navigator(navigator) {
    setObjectName(QStringLiteral("HotChannelPage"));
    AppStyle::setSurface(this, AppStyle::Surface::page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = verticalScrollArea(this);
    AppStyle::setSurface(scroll, AppStyle::Surface::transparent);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    AppStyle::setSurface(content, AppStyle::Surface::transparent);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(0);
    column->addSpacing(50);
    auto *title = sized(new QLabel(Translations::t(QStringLiteral("官方推荐服务器")), content), 24, true);
    title->setObjectName(QStringLiteral("hotChannelTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(24);
    m_search = new AppTextField(Translations::t(QStringLiteral("输入你感兴趣的服务器")), content);
    m_search->setObjectName(QStringLiteral("hotChannelSearch"));
    m_search->setFixedSize(510, 42);
    column->addWidget(m_search, 0, Qt::AlignHCenter);
    column->addSpacing(32);

    m_skeleton = new HotChannelCardSkeleton(content);
    column->addWidget(m_skeleton);
    m_empty = sized(new QLabel(QStringLiteral("没有找到相关服务器"), content), 16, false);
    m_empty->setObjectName(QStringLiteral("hotChannelEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(30, 30, 30, 30);
    column->addWidget(m_empty);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { load(); }, content);
    m_error->setObjectName(QStringLiteral("hotChannelError"));
    column->addWidget(m_error);
    m_cardArea = new QWidget(content);
    m_cardLayout = new WrapLayout(kCardSpacing, m_cardArea);
    // The cards stand in rows: the arrows walk them as laid out.
    ArrowKeyGroup::grid(m_cardArea, [this] { return cards(); });
    column->addWidget(m_cardArea);
    column->addSpacing(40);
    column->addStretch(1);

    auto applyTheme = [this] {
        m_empty->setStyleSheet(QStringLiteral("color: %1;")
                                   .arg(cssColor(ThemeHelper::withOpacity(ThemeHelper::textColor(), kHintOpacity))));
    };
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, applyTheme);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelayMs);
    connect(m_searchTimer, &QTimer::timeout, this, &HotChannelPage::load);
    connect(m_search, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
    load();
}

QString HotChannelPage::pathOf(const ChannelHotChannel &channel) {
    if (!channel.defaultChannel || channel.defaultChannel->isEmpty())
        return {};
    return QStringLiteral("/channel/") + channel.channelId + QLatin1Char('/') + *channel.defaultChannel;
}

QList<QWidget *> HotChannelPage::cards() const {
    QList<QWidget *> result;
    for (int i = 0; i < m_cardLayout->count(); ++i)
        result.append(m_cardLayout->itemAt(i)->widget());
    return result;
}

void HotChannelPage::load() {
    const QString keyword = m_search->text().trimmed();
    m_loading = true;
    showResult();
    m_tasks.start(fetch(keyword.isEmpty() ? std::nullopt : std::optional<QString>(keyword), m_requests.next()));
}

QCoro::Task<void> HotChannelPage::fetch(std::optional<QString> keyword, quint64 ticket) {
    std::optional<QList<ChannelHotChannel>> reply;
    try {
        ChannelHotApi hot(m_api);
        auto request = hot.getHotChannels(std::move(keyword));
        reply = co_await m_tasks.guard(std::move(request));
    } catch (...) {
        // The request's own toast told the member; the cards shown before stay.
    }
    // A search typed meanwhile has a newer request whose reply decides.
    if (!m_requests.isCurrent(ticket))
        co_return;
    m_loading = false;
    m_failed = !reply;
    if (reply) {
        m_channels = std::move(*reply);
        while (QLayoutItem *item = m_cardLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto &channel : std::as_const(m_channels)) {
            auto *card = new ChannelPreviewCard(m_images, kCardHeight, m_cardArea);
            card->setCardWidth(kCardWidth);
            ChannelPreviewCard::Content shown;
            shown.icon = channel.icon.value_or(QString());
            shown.name = channel.name;
            shown.cover = channel.background.value_or(QString());
            shown.badges = channel.channelBadges.value_or(QList<ChannelBadge>());
            shown.level = channel.level;
            shown.introduction = channel.introduce.value_or(QString());
            shown.colors = channel.backgroundColor.value_or(QStringList());
            shown.fontColor = channel.backgroundFontColor.value_or(QString());
            shown.onlineCount = channel.channelOnlineUserNum;
            shown.memberCount = channel.channelUserNum;
            card->setContent(shown);
            const QString path = pathOf(channel);
            // A server without a channel to open keeps the hand cursor but leads nowhere.
            card->setTapAction([path, navigator = &m_navigator] {
                if (!path.isEmpty())
                    navigator->go(path);
            });
            m_cardLayout->addWidget(card);
        }
    }
    showResult();
}

void HotChannelPage::showResult() {
    m_skeleton->setVisible(m_loading);
    m_empty->setVisible(!m_loading && !m_failed && m_channels.isEmpty());
    m_error->setVisible(!m_loading && m_failed && m_channels.isEmpty());
    m_cardArea->setVisible(!m_loading && !m_channels.isEmpty());
}

} // namespace kivo
