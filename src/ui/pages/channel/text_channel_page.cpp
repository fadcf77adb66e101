#include "pages/channel/text_channel_page.h"

#include "api/channel/channel_invite_api.h"
#include "controls/app_button.h"
#include "controls/member_toggle_button.h"
#include "controls/tap_area.h"
#include "images/image_loader.h"
#include "navigation/navigator.h"
#include "pages/channel/widgets/member_list.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_skeleton.h"
#include "pages/chat/widgets/chat_widget.h"
#include "services/channel/channel_provider.h"
#include "services/channel/member_list_service.h"
#include "services/picture_upload.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/channel_colors.h"
#include "theme/tokens/shadow_styles.h"
#include "utils/shown_text.h"
#include "views/icon_glyph.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

// The service by value: a post once sent runs on after the page, which its callbacks reach only while it is there.
QCoro::Task<void> sendOutliving(ChannelChatService service, QString channelSonId, QJsonArray operations,
                                ChannelChatService::MessageCallback added,
                                ChannelChatService::MessageCallback updated) {
    co_await service.sendMessage(std::move(channelSonId), std::move(operations), std::move(added), std::move(updated));
}

const QString kAddMessage = QStringLiteral("add_message");
constexpr int kTitleBarHeight = 52;

QFont textChannelPageSized(QFont font, int pixels, int weight) {
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

class TextChannelPageTitleBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), ThemeHelper::dividerColor());
    }
};

// Holds the member column at its full width while the slot around it narrows, so hiding it slides
// instead of squeezing its rows; a hairline marks its left edge.
class MemberSlot : public QWidget {
public:
    explicit MemberSlot(QWidget *parent) : QWidget(parent) {}
    void setColumn(QWidget *column) {
        m_column = column;
        column->setParent(this);
        layoutColumn();
    }

protected:
    void resizeEvent(QResizeEvent *) override { layoutColumn(); }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, 1, height()), ThemeHelper::dividerColor());
    }

private:
    void layoutColumn() {
        if (m_column)
            m_column->setGeometry(1, 0, TextChannelPage::kMemberColumnWidth - 1, height());
    }
    QWidget *m_column = nullptr;
};

// The banner's buttons: outlined in the text colour on the banner, or filled with it.
class BannerButton : public TapArea {
public:
    BannerButton(const QString &text, bool filled, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_text(text), m_filled(filled) {
        setFixedSize(72, 32);
        setCursor(Qt::PointingHandCursor);
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(1.0);
        m_spin->setDuration(900);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    void setBusy(bool busy) {
        if (busy == m_busy)
            return;
        m_busy = busy;
        setEnabled(!busy);
        busy ? m_spin->start() : m_spin->stop();
        update();
    }
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor on = ThemeHelper::onAccentColor();
        const QColor accent = tokens::channel().previewBanner;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_filled)
            StylePainter::fillRoundedRect(painter, box, 8, isHovered() ? on.darker(105) : on);
        else
            StylePainter::fillRoundedRect(painter, box, 8,
                                          isHovered() ? ThemeHelper::withOpacity(on, 0.15) : Qt::transparent, on);
        const QColor ink = m_filled ? accent : on;
        if (m_busy) {
            AppButton::paintSpinner(painter, QRectF(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16), ink, 2,
                                    m_spin->currentValue().toReal());
            return;
        }
        painter.setPen(ink);
        painter.setFont(textChannelPageSized(font(), 14, 500));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    bool m_filled;
    bool m_busy = false;
    QVariantAnimation *m_spin;
};

class PreviewBanner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(8, 4, -8, -12);
        StylePainter::drawShadow(painter, box, 12, tokens::shadow().card);
        StylePainter::fillRoundedRect(painter, box, 12, tokens::channel().previewBanner);
    }
};

} // namespace

TextChannelPage::TextChannelPage(QString channelId, QString subChannel, Services services, QWidget *parent)
    : QWidget(parent), m_channelId(std::move(channelId)), m_subChannel(std::move(subChannel)), m_services(services),
      m_sonApi(services.api), m_recordApi(services.api),
      m_chatService(ChannelSonRecordApi(services.api), serverPictureUpload(services.api, services.toasts),
                    services.user) {
    setObjectName(QStringLiteral("TextChannelPage"));
    // A name saved in the channel's settings shows in the title at once.
    connect(&m_services.channels, &ChannelProvider::channelSonRenamed, this,
            [this](const QString &channelId, const QString &channelSonId, const QString &name) {
                if (channelId != m_channelId || channelSonId != m_subChannel || !m_channelSon || !m_title)
                    return;
                m_channelSon->name = name;
                updateTitle();
            });
    m_showMemberList = m_services.memberLists.getExpanded(m_channelId);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new TextChannelPageTitleBar(this);
    buildTitleBar(bar);
    column->addWidget(bar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_chatStack = new QStackedWidget(this);
    m_chatStack->addWidget(new ChatSkeleton(m_chatStack));
    body->addWidget(m_chatStack, 1);
    auto *slot = new MemberSlot(this);
    m_memberColumn = slot;
    m_memberColumn->setObjectName(QStringLiteral("memberColumn"));
    m_memberList = new MemberList(m_channelId, m_services.api, &m_services.images,
                                  {m_services.sessions, &m_services.toasts, &m_services.navigator});
    slot->setColumn(m_memberList);
    body->addWidget(m_memberColumn);
    column->addLayout(body, 1);

    m_columnAnimation = new QVariantAnimation(this);
    m_columnAnimation->setDuration(kMemberColumnMs);
    connect(m_columnAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_memberColumn->setFixedWidth(value.toInt()); });
    // A folded column is hidden, so Tab never stops at rows nobody sees.
    connect(m_columnAnimation, &QVariantAnimation::finished, this,
            [this] { m_memberColumn->setVisible(m_showMemberList); });
    applyMemberColumn(false);

    m_banner = buildBanner();
    m_banner->hide();

    rebuildChat();
    connect(&m_services.channels, &ChannelProvider::permissionChanged, this, [this] {
        if (canSend() != m_chatCanSend)
            rebuildChat();
    });
    m_ticket = m_loads.next();
    m_tasks.start(initializeChannel(m_ticket));
}

void TextChannelPage::buildTitleBar(QWidget *bar) {
    bar->setFixedHeight(kTitleBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 12, 1);
    row->setSpacing(8);
    m_icon = new IconGlyph(QStringLiteral("tag"), 20, &ThemeHelper::iconColor, bar);
    row->addWidget(m_icon);
    m_title = new QLabel(bar);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("channelTitle"));
    m_title->setFont(textChannelPageSized(font(), 16, 500));
    row->addWidget(m_title);
    m_description = new QLabel(bar);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setObjectName(QStringLiteral("channelDescription"));
    AppStyle::setTextRole(m_description, AppStyle::TextRole::secondary);
    row->addWidget(m_description);
    row->addStretch(1);
    QPointer self(this);
    m_memberToggle = new MemberToggleButton(
        m_showMemberList,
        [self] {
            if (self)
                self->toggleMemberList();
        },
        bar);
    m_memberToggle->setObjectName(QStringLiteral("memberToggle"));
    m_memberToggle->setStateTooltips(QStringLiteral("收起成员列表"), QStringLiteral("展开成员列表"));
    row->addWidget(m_memberToggle);
    updateTitle();
}

QWidget *TextChannelPage::buildBanner() {
    auto *banner = new PreviewBanner(this);
    banner->setObjectName(QStringLiteral("previewBanner"));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(28, 16, 28, 24);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    const QString onAccent = QStringLiteral("color: %1").arg(cssColor(ThemeHelper::onAccentColor()));
    auto *title = new QLabel(QStringLiteral("预览模式"), banner);
    title->setFont(textChannelPageSized(font(), 16, 700));
    title->setStyleSheet(onAccent);
    auto *text = new QLabel(QStringLiteral("你正在预览此服务器，加入这里并开始聊天吧！"), banner);
    text->setFont(textChannelPageSized(font(), 14, 400));
    text->setStyleSheet(onAccent);
    texts->addWidget(title);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    QPointer self(this);
    m_back = new BannerButton(
        QStringLiteral("返回"), false,
        [self] {
            if (self)
                self->m_services.navigator.go(QStringLiteral("/hot-channel"));
        },
        banner);
    m_back->setObjectName(QStringLiteral("previewBack"));
    m_join = new BannerButton(
        QStringLiteral("加入"), true,
        [self] {
            if (self)
                self->join();
        },
        banner);
    m_join->setObjectName(QStringLiteral("previewJoin"));
    row->addWidget(m_back);
    row->addWidget(m_join);
    return banner;
}

void TextChannelPage::setChannel(QString channelId, QString subChannel) {
    if (channelId == m_channelId && subChannel == m_subChannel)
        return;
    const bool serverChanged = channelId != m_channelId;
    m_channelId = std::move(channelId);
    m_subChannel = std::move(subChannel);
    m_loading = true;
    m_chatBegin.reset();
    m_channelSon.reset();
    m_messages.clear();
    m_ownIds.clear();
    m_currentPage = 1;
    m_loadingMore = false;
    m_loadError.clear();
    m_detailError.clear();
    m_hasMore = true;
    m_showMemberList = m_services.memberLists.getExpanded(m_channelId);
    m_memberToggle->setShown(m_showMemberList);
    applyMemberColumn(false);
    if (serverChanged)
        m_memberList->setChannelId(m_channelId);
    updateTitle();
    // Drafts are kept per server, and sending depends on the channel: the editor follows both.
    rebuildChat();
    m_ticket = m_loads.next();
    m_tasks.start(initializeChannel(m_ticket));
}

bool TextChannelPage::canSend() const {
    const auto &permission = m_services.channels.permission();
    return permission && m_services.channels.permissionChannelId() == m_channelId &&
           permission->hasAnyPower({kAddMessage}, m_subChannel);
}

QCoro::Task<void> TextChannelPage::initializeChannel(quint64 ticket) {
    auto detail = initChannelSon(ticket);
    auto history = loadMessages(ticket);
    co_await m_tasks.guard(std::move(detail));
    co_await m_tasks.guard(std::move(history));
}

QCoro::Task<void> TextChannelPage::initChannelSon(quint64 ticket) {
    try {
        auto request = m_sonApi.getChannelSon(m_channelId, m_subChannel);
        channel_son::ChannelSon son = co_await m_tasks.guard(std::move(request));
        if (!m_loads.isCurrent(ticket))
            co_return;
        m_chatBegin = ChatBegin::forChannel(son.name, son.description.value_or(QString()));
        m_detailError.clear();
        m_channelSon = std::move(son);
        updateTitle();
        updateChat();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("初始化频道信息出错: ") + QString::fromUtf8(e.what());
        if (!m_loads.isCurrent(ticket))
            co_return;
        // Without it the history would wait behind its placeholder for ever.
        m_detailError = QString::fromUtf8(e.what());
        updateChat();
    }
}

QCoro::Task<void> TextChannelPage::loadMessages(quint64 ticket) {
    const int page = m_currentPage;
    m_loading = true;
    m_loadError.clear();
    updateChat();
    try {
        auto request = m_recordApi.getChannelRecord(page, m_subChannel);
        const PaginationResult<ChannelSonRecord> reply = co_await m_tasks.guard(std::move(request));
        if (!m_loads.isCurrent(ticket))
            co_return;
        QList<ChatMessage> converted;
        converted.reserve(reply.list.size());
        for (const ChannelSonRecord &record : reply.list)
            converted.append(record.toChatMessage());
        m_loading = false;
        if (page == 1) {
            m_messages = converted;
            scrollToNewestLater();
        } else {
            m_loadingMore = false;
            chat_messages::appendOlder(m_messages, converted);
        }
        m_hasMore = reply.isNested;
    } catch (const std::exception &e) {
        if (!m_loads.isCurrent(ticket))
            co_return;
        m_loading = false;
        m_loadError = QString::fromUtf8(e.what());
        if (page > 1) {
            // Back to the last page that loaded, so coming near the top again retries this one.
            m_loadingMore = false;
            m_currentPage = page - 1;
        }
    }
    updateChat();
}

void TextChannelPage::loadMoreMessages() {
    if (!m_hasMore || m_loadingMore)
        return;
    ++m_currentPage;
    m_loadingMore = true;
    m_tasks.start(loadMessages(m_ticket));
}

void TextChannelPage::retryLoad() {
    if (m_loading)
        return;
    if (!m_chatBegin)
        m_tasks.start(initChannelSon(m_ticket));
    if (m_currentPage == 1 && m_messages.isEmpty())
        m_tasks.start(loadMessages(m_ticket));
    else
        loadMoreMessages();
}

void TextChannelPage::sendMessage(QJsonArray operations) {
    QPointer self(this);
    auto added = [self](const ChatMessage &message) {
        if (!self)
            return;
        self->m_ownIds.insert(message.id);
        self->m_messages.prepend(message);
        self->updateChat();
        self->scrollToNewestLater();
    };
    auto updated = [self](const ChatMessage &message) {
        if (!self)
            return;
        if (chat_messages::replaceById(self->m_messages, message))
            self->updateChat();
    };
    // A line once sent is not aborted by the page going.
    m_tasks.startOutliving(sendOutliving(m_chatService, m_subChannel, operations, added, updated));
}

void TextChannelPage::toggleMemberList() {
    const bool shown = !m_showMemberList;
    m_services.memberLists.setExpanded(m_channelId, shown);
    m_showMemberList = shown;
    m_memberToggle->setShown(shown);
    applyMemberColumn(true);
}

void TextChannelPage::applyMemberColumn(bool animate) {
    const int target = m_showMemberList ? kMemberColumnWidth : 0;
    m_columnAnimation->stop();
    if (m_showMemberList)
        m_memberColumn->show();
    if (!animate) {
        m_memberColumn->setFixedWidth(target);
        m_memberColumn->setVisible(m_showMemberList);
        return;
    }
    m_columnAnimation->setStartValue(m_memberColumn->width());
    m_columnAnimation->setEndValue(target);
    m_columnAnimation->start();
}

void TextChannelPage::join() {
    if (m_joining || !m_channelSon)
        return;
    m_tasks.start(runJoin());
}

QCoro::Task<void> TextChannelPage::runJoin() {
    m_joining = true;
    static_cast<BannerButton *>(m_join)->setBusy(true);
    try {
        ChannelInviteApi invites(m_services.api);
        auto request = invites.joinChannel(m_channelSon->inviteId);
        co_await m_tasks.guard(std::move(request));
        auto reload = m_services.channels.loadChannels();
        co_await m_tasks.guard(std::move(reload));
        m_currentPage = 1;
        m_loadingMore = false;
        m_ticket = m_loads.next();
        m_tasks.start(initializeChannel(m_ticket));
    } catch (const std::exception &) {
        // The REST client has shown why; the banner stays.
    }
    m_joining = false;
    static_cast<BannerButton *>(m_join)->setBusy(false);
}

void TextChannelPage::updateTitle() {
    const bool loaded = m_channelSon.has_value();
    m_icon->setVisible(loaded);
    if (loaded) {
        const QString icon =
            m_channelSon->type == QLatin1String("voice") ? QStringLiteral("volume_up") : QStringLiteral("tag");
        m_icon->setIcon(icon);
    }
    m_title->setText(loaded ? ShownText::revealBidiControls(m_channelSon->name) : QString());
    const QString description = loaded ? m_channelSon->description.value_or(QString()) : QString();
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    const bool preview = loaded && !m_channelSon->isExist;
    if (!m_banner)
        return;
    m_banner->setVisible(preview);
    if (preview) {
        placeBanner();
        m_banner->raise();
    }
}

void TextChannelPage::rebuildChat() {
    m_chatCanSend = canSend();
    if (m_chat) {
        m_chatStack->removeWidget(m_chat);
        m_chat->deleteLater();
    }
    ChatWidget::Options options;
    options.context.inviteCard = m_services.inviteCard;
    QPointer self(this);
    options.onLoadMore = [self] {
        if (self)
            self->loadMoreMessages();
    };
    options.onRetry = [self] {
        if (self)
            self->retryLoad();
    };
    Preferences *preferences = &m_services.preferences;
    ImageLoader *images = &m_services.images;
    // One draft serves every channel of a server.
    const QString draftKey = m_channelId;
    options.editor = [self, preferences, images, draftKey](QWidget *parent) -> QWidget * {
        ChatEdit::Options edit;
        edit.onSendMessage = [self](const QJsonArray &operations) {
            if (self)
                self->sendMessage(operations);
        };
        edit.sessionId = draftKey;
        edit.images = images;
        return new ChatEdit(edit, *preferences, parent);
    };
    options.canSend = m_chatCanSend;
    options.context.isOwnPending = [self](const ChatMessage &message) {
        return self && self->m_ownIds.contains(message.id);
    };
    options.imageLoader = images;
    m_chat = new ChatWidget(options, {m_chatBegin, m_messages, m_hasMore, m_loadingMore, chatError()}, m_chatStack);
    m_chatStack->insertWidget(1, m_chat);
    updateChat();
}

void TextChannelPage::updateChat() {
    if (!m_chat)
        return;
    const bool placeholder = (!m_chatBegin && m_detailError.isEmpty()) || (m_loading && m_currentPage == 1);
    m_chatStack->setCurrentIndex(placeholder ? 0 : 1);
    m_chat->setState({m_chatBegin, m_messages, m_hasMore, m_loadingMore, chatError()});
}

QString TextChannelPage::chatError() const { return m_loadError.isEmpty() ? m_detailError : m_loadError; }

void TextChannelPage::scrollToNewestLater() {
    QPointer self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_chat)
            self->m_chat->scrollToBottom();
    });
}

void TextChannelPage::placeBanner() {
    const int left = 24 - 8;
    const int right = 264 - 8;
    m_banner->setGeometry(left, 12 - 4, qMax(0, width() - left - right), m_banner->sizeHint().height());
}

void TextChannelPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_banner && m_banner->isVisible())
        placeBanner();
}

} // namespace kivo
