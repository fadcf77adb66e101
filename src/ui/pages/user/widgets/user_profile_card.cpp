#include "pages/user/widgets/user_profile_card.h"

#include "api/friend/friend_session_api.h"
#include "api/user/user_api.h"
#include "api/user/user_blacklist_api.h"
#include "controls/icon_button.h"
#include "dialogs/confirm_dialog.h"
#include "images/picture_address.h"
#include "navigation/navigator.h"
#include "pages/channel/settings/widgets/role_tag.h"
#include "pages/user/widgets/badge/badge_image.h"
#include "pages/user/widgets/badge/badge_tooltip.h"
#include "popups/popup_overlay.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/rich_text_styles.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"
#include "tooltips/plain_tool_tip.h"
#include "utils/date_formatter.h"
#include "utils/delta/delta_document.h"
#include "utils/delta/delta_text_document.h"
#include "utils/delta/delta_text_styles.h"
#include "utils/shown_text.h"
#include "utils/string_utils.h"
#include "views/busy_spinner.h"
#include "views/user_avatar.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

namespace kivo {

namespace {
constexpr int kUserProfileCardRadius = 12;
constexpr int kSidePadding = 16;
constexpr int kNicknameMaxWidth = 180;
constexpr int kCodeMaxWidth = 140;
constexpr int kIntroductionMaxHeight = 60;
constexpr int kRoleWidth = 120;

void elide(QLabel *label, const QString &text, int maxWidth) {
    // Names and codes are the server's: shown as the text they are, also in the tooltip.
    label->setTextFormat(Qt::PlainText);
    label->setText(ShownText::elided(label->fontMetrics(), text, Qt::ElideRight, maxWidth));
    label->setToolTip(plainToolTip(text));
}

QLabel *userProfileCardSectionLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("profileSection"));
    label->setFont(pixelFont(label->font(), 12, true));
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}

// A small square icon button on the card colour, lit in the hover colour under the pointer.
IconButton::Style profileButtonStyle() {
    IconButton::Style style = IconButton::wash(28, tokens::sizes().iconSmall);
    style.fill = [] { return ThemeHelper::cardColor(); };
    return style;
}

// The framed activity row: icon, name and how long it has been going on.
class ActivityBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeHelper::dividerColor(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

QString activityLineOf(const Process &process) {
    const bool music = process.processType == QLatin1String("music");
    return QStringLiteral("已%1了 ").arg(music ? QStringLiteral("听") : QStringLiteral("玩")) +
           DateFormatter::formatProcessDuration(process.timeLeft);
}

QCoro::Task<void> addToBlacklist(ApiService *api, Toaster *toasts, QString userId) {
    UserBlacklistApi blacklist(*api);
    auto adding = blacklist.addToBlacklist(userId);
    co_await adding;
    if (toasts)
        toasts->showSuccess(QStringLiteral("已加入黑名单"));
}

// A role as the servers draw it, in a chip of the card's width.
RoleTag *roleTag(const ChannelRole &role, QWidget *parent) {
    RoleTagOptions options;
    options.roleName = role.roleName.value_or(QString());
    options.roleColor = role.roleColor.value_or(QString());
    options.roleColorType = role.roleColorType;
    options.height = 28;
    options.horizontalPadding = 12;
    options.fontSize = 12;
    auto *tag = new RoleTag(options, parent);
    tag->setObjectName(QStringLiteral("profileRole"));
    tag->setFixedWidth(kRoleWidth);
    return tag;
}

} // namespace

UserProfileCard::UserProfileCard(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("UserProfileCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Room for the banner and the lower half of the avatar that overlaps it.
    column->addSpacing(kBannerHeight + kAvatarSize / 2 + 8);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);
    column->addStretch(1);
    if (m_options.footer) {
        m_footer = m_options.footer;
        m_footer->setParent(this);
        column->addWidget(m_footer);
    }
    m_messageButton = new IconButton(QStringLiteral("chat_bubble"), profileButtonStyle(), {}, this);
    m_messageButton->setFocusPolicy(Qt::StrongFocus);
    m_messageButton->setObjectName(QStringLiteral("profileMessageButton"));
    new CustomTooltip(QStringLiteral("私信"), m_messageButton, false, QPoint(0, 8));
    connect(m_messageButton, &QAbstractButton::clicked, this, &UserProfileCard::openConversation);
    m_blockButton = new IconButton(QStringLiteral("block"), profileButtonStyle(), {}, this);
    m_blockButton->setFocusPolicy(Qt::StrongFocus);
    m_blockButton->setObjectName(QStringLiteral("profileBlockButton"));
    new CustomTooltip(QStringLiteral("拉黑"), m_blockButton, false, QPoint(0, 8));
    connect(m_blockButton, &QAbstractButton::clicked, this, &UserProfileCard::confirmBlock);
    setMinimumHeight(m_options.minHeight);
    // A card that is handed its user shows it at once; one that loads waits to be shown.
    if (!m_options.userId || m_options.userId->isEmpty())
        load();
    else
        rebuild();
}

void UserProfileCard::setOptions(Options options) {
    // A record built afresh for every edit carries new times; they are no change of the user.
    const auto userJson = [](std::optional<User> user) {
        if (!user)
            return QByteArray();
        user->createTime = user->updateTime = QDateTime();
        return QJsonDocument(user->toJson()).toJson(QJsonDocument::Compact);
    };
    const auto badgeIds = [](const std::optional<QList<UserBadge>> &badges) {
        QStringList ids;
        for (const UserBadge &badge : badges.value_or(QList<UserBadge>{}))
            ids.append(badge.id);
        return ids;
    };
    const bool reload = options.userId != m_options.userId || options.channelId != m_options.channelId ||
                        userJson(options.user) != userJson(m_options.user);
    QWidget *footer = m_footer;
    m_options = std::move(options);
    m_options.footer = footer; // the footer is placed once
    setMinimumHeight(m_options.minHeight);
    const bool given = !m_options.userId || m_options.userId->isEmpty();
    if (reload || (given && !m_user) || (given && badgeIds(m_options.badges) != badgeIds(m_badges)))
        load();
}

bool UserProfileCard::hasIntroduction(const QString &introduction) {
    if (introduction.isEmpty())
        return false;
    const QString trimmed = introduction.trimmed();
    return trimmed != QLatin1String(R"([{"insert":"\n"}])") && trimmed != QStringLiteral("[{\"insert\":\"\n\"}]");
}

void UserProfileCard::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_loadedOnce)
        load();
}

void UserProfileCard::load() {
    m_loadedOnce = true;
    const bool byId = m_options.userId && !m_options.userId->isEmpty();
    if (!byId) {
        m_requests.invalidate();
        m_loading = false;
        m_roles.clear();
        m_process.reset();
        if (!m_options.user) {
            m_error = QStringLiteral("无用户数据");
        } else {
            m_error.reset();
            m_user = m_options.user;
            m_badges = m_options.badges;
        }
        rebuild();
        return;
    }
    if (!m_options.api) {
        m_error = QStringLiteral("无用户数据");
        rebuild();
        return;
    }
    m_loading = true;
    m_error.reset();
    rebuild();
    m_tasks.start(fetch(this, m_requests.next(), m_options.api, *m_options.userId, m_options.channelId));
}

QCoro::Task<void> UserProfileCard::fetch(UserProfileCard *self, quint64 ticket, ApiService *api, QString userId,
                                         std::optional<QString> channelId) {
    std::optional<UserInfoResponse> reply;
    QString failure;
    try {
        UserApi users(*api);
        auto loading = users.getUserInfo(userId, channelId);
        reply = co_await self->m_tasks.guard(std::move(loading));
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self->m_requests.isCurrent(ticket))
        co_return;
    self->m_loading = false;
    if (reply) {
        self->m_user = reply->userInfo;
        self->m_badges = reply->badgeList;
        self->m_roles = reply->channelRoles;
        self->m_process = reply->process;
    } else {
        self->m_error = failure;
    }
    self->rebuild();
}

std::optional<User> UserProfileCard::shownUser() const { return m_user ? m_user : m_options.user; }

void UserProfileCard::rebuild() {
    if (m_content) {
        m_content->hide();
        m_body->removeWidget(m_content);
        m_content->deleteLater();
    }
    if (m_avatar) {
        m_avatar->hide();
        m_avatar->deleteLater();
    }
    m_content = new QWidget(this);
    m_content->hide();
    m_avatar = nullptr;
    m_nickname = nullptr;
    m_code = nullptr;
    buildContent();
    // Shown with the card at once, not a frame later, so the old body never leaves a gap.
    m_body->addWidget(m_content);
    m_content->show();
    layout()->activate();
}

void UserProfileCard::buildContent() {
    const bool actions = m_options.showActions && !m_loading && !m_error;
    m_messageButton->setVisible(actions);
    m_blockButton->setVisible(actions);

    if (m_loading) {
        auto *row = new QHBoxLayout(m_content);
        row->addStretch();
        row->addWidget(new BusySpinner(18, 2, std::nullopt, m_content));
        row->addWidget(new QLabel(QStringLiteral("加载中..."), m_content));
        row->addStretch();
        loadBanner(QString());
        return;
    }
    if (m_error) {
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
        auto *icon = new QLabel(m_content);
        icon->setPixmap(
            IconFont::pixmap(QStringLiteral("error_outline"), 18, ThemeHelper::errorColor(), devicePixelRatioF()));
        row->addWidget(icon);
        auto *text = new QLabel(QStringLiteral("加载失败: ") + *m_error, m_content);
        text->setObjectName(QStringLiteral("profileError"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        loadBanner(QString());
        return;
    }
    if (const auto user = shownUser())
        buildBody(*user);
}

void UserProfileCard::buildBody(const User &user) {
    loadBanner(user.background);
    m_avatar = new UserAvatar(user.headPortrait, kAvatarSize, m_options.images, this);
    m_avatar->setType(QStringLiteral("person"));
    if (m_options.showOnline)
        m_avatar->setOnline(user.isOnline);
    m_avatar->show();

    auto *body = new QVBoxLayout(m_content);
    body->setContentsMargins(kSidePadding, 0, kSidePadding, 12);
    body->setSpacing(6);
    m_nickname = new QLabel(m_content);
    m_nickname->setObjectName(QStringLiteral("profileNickname"));
    m_nickname->setFont(pixelFont(m_nickname->font(), 18, true));
    elide(m_nickname, user.nickname, kNicknameMaxWidth);
    body->addWidget(m_nickname);

    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(4);
    m_code = new QLabel(m_content);
    m_code->setObjectName(QStringLiteral("profileCode"));
    AppStyle::setTextRole(m_code, AppStyle::TextRole::secondary);
    elide(m_code, user.nicknameCode, kCodeMaxWidth);
    codeRow->addWidget(m_code);
    if (m_badges) {
        for (const UserBadge &badge : *m_badges)
            codeRow->addWidget(new BadgeTooltip(badge.toJson(), m_options.images, m_content));
    }
    codeRow->addStretch();
    body->addLayout(codeRow);

    if (hasIntroduction(user.introduction)) {
        body->addWidget(userProfileCardSectionLabel(QStringLiteral("个人介绍"), m_content));
        auto *view = new QTextEdit(m_content);
        view->setObjectName(QStringLiteral("profileIntroduction"));
        view->setReadOnly(true);
        view->setFrameShape(QFrame::NoFrame);
        view->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; }"));
        view->viewport()->setAutoFillBackground(false);
        view->document()->setDocumentMargin(0);
        view->setMaximumHeight(kIntroductionMaxHeight);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Only a rich-text document is shown; any other text leaves the view empty.
        if (const auto document = DeltaDocument::fromJsonText(user.introduction.trimmed()))
            DeltaTextDocument::write(*document, view->document(),
                                     DeltaTextStyles::fromTheme(ThemeHelper::getQuillEditorStyles()));
        view->document()->setTextWidth(kRoleWidth * 2);
        const int contentHeight = int(view->document()->size().height()) + 2;
        view->setFixedHeight(qMin(kIntroductionMaxHeight, qMax(20, contentHeight)));
        // A longer introduction scrolls inside its 60 px.
        if (contentHeight > kIntroductionMaxHeight)
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        body->addWidget(view);
    }

    if (m_process) {
        const Process &process = *m_process;
        const bool music = process.processType == QLatin1String("music");
        body->addWidget(
            userProfileCardSectionLabel(music ? QStringLiteral("正在听") : QStringLiteral("正在玩"), m_content));
        auto *box = new ActivityBox(m_content);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(8, 8, 8, 8);
        row->addWidget(
            new BadgeImage(process.processIcon, 40, m_options.images, box, QStringLiteral("sports_esports")));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QString name;
        if (process.processType == QLatin1String("game"))
            name = process.processDesc;
        else if (music)
            name = process.remark.value_or(process.processDesc);
        if (process.processType == QLatin1String("game") || music) {
            auto *title = new QLabel(box);
            title->setObjectName(QStringLiteral("activityName"));
            elide(title, name, 160);
            texts->addWidget(title);
        }
        auto *duration = new QLabel(activityLineOf(process), box);
        duration->setTextFormat(Qt::PlainText);
        duration->setObjectName(QStringLiteral("activityDuration"));
        duration->setFont(pixelFont(duration->font(), 11, false));
        AppStyle::setTextRole(duration, AppStyle::TextRole::secondary);
        texts->addWidget(duration);
        row->addLayout(texts, 1);
        body->addWidget(box);
    }

    if (!m_roles.isEmpty()) {
        body->addWidget(userProfileCardSectionLabel(QStringLiteral("角色"), m_content));
        auto *grid = new QGridLayout;
        grid->setSpacing(6);
        constexpr int kPerRow = 2;
        for (int i = 0; i < m_roles.size(); ++i)
            grid->addWidget(roleTag(m_roles.at(i), m_content), i / kPerRow, i % kPerRow, Qt::AlignLeft);
        body->addLayout(grid);
    }
    placeOverlays();
}

void UserProfileCard::loadBanner(const QString &address) {
    if (address == m_bannerAddress)
        return;
    m_bannerAddress = address;
    m_banner = QImage();
    update();
    requestBanner();
}

void UserProfileCard::requestBanner() {
    const QString address = m_bannerAddress;
    if (address.isEmpty() || !m_options.images)
        return;
    // Asked at the size it covers: a banner of any size is held no larger than it is shown.
    const qreal dpr = devicePixelRatioF();
    const QSize shown(qCeil(width() * dpr), qCeil(kBannerHeight * dpr));
    m_bannerShown = shown;
    loadPictureAddress(*m_options.images, address, shown, this, [this, address, shown](const QImage &image) {
        if (address != m_bannerAddress || shown != m_bannerShown)
            return;
        m_banner = image;
        update();
    });
}

QStringList UserProfileCard::sectionTitles() const {
    QStringList titles;
    if (!m_content)
        return titles;
    for (auto *label : m_content->findChildren<QLabel *>(QStringLiteral("profileSection")))
        titles.append(label->text());
    return titles;
}

QStringList UserProfileCard::roleNames() const {
    QStringList names;
    if (!m_content)
        return names;
    for (auto *tag : m_content->findChildren<RoleTag *>(QStringLiteral("profileRole")))
        names.append(tag->options().roleName);
    return names;
}

int UserProfileCard::badgeCount() const {
    return m_content ? int(m_content->findChildren<BadgeTooltip *>().size()) : 0;
}

QString UserProfileCard::activityLine() const { return m_process ? activityLineOf(*m_process) : QString(); }

void UserProfileCard::openConversation() {
    const auto user = shownUser();
    if (!user || !m_options.api || !m_options.sessions)
        return;
    m_tasks.start(
        startConversation(m_options.api, m_options.sessions, m_options.toasts, m_options.navigator, user->id));
}

QCoro::Task<void> UserProfileCard::startConversation(ApiService *api, FriendSessionRepository *sessions,
                                                     Toaster *toasts, Navigator *navigator, QString userId) {
    std::optional<FriendSession> session;
    try {
        FriendSessionApi conversations(*api, *sessions);
        auto creating = conversations.createGroupSession(QStringList{userId});
        session = co_await creating;
    } catch (const std::exception &) {
        // The REST client has shown its toast.
        co_return;
    }
    if (!session) {
        if (toasts)
            toasts->showError(QStringLiteral("无法创建会话"));
        co_return;
    }
    if (navigator && navigator->hasContext())
        navigator->go(QStringLiteral("/friend/session-item/") + session->id);
}

void UserProfileCard::confirmBlock() {
    const auto user = shownUser();
    if (!user || !m_options.api)
        return;
    // The popup holding the card may go at once, so the confirmation hangs on the window.
    QPointer<QWidget> window = this->window();
    if (m_options.popupController)
        m_options.popupController->hideOverlay();
    ApiService *api = m_options.api;
    Toaster *toasts = m_options.toasts;
    const QString id = user->id;
    const QString nickname = user->nickname;
    // A timer of the window's, named, so what waits for the screen to settle knows a question is on its way.
    auto *delay = new QTimer(window ? window.data() : nullptr);
    delay->setObjectName(QStringLiteral("deferredOverlay"));
    delay->setSingleShot(true);
    delay->setInterval(m_options.blockConfirmDelayMs);
    connect(delay, &QTimer::timeout, delay, [delay, window, api, toasts, id, nickname] {
        delay->deleteLater();
        if (!window)
            return;
        ConfirmDialogOptions options;
        options.icon = QStringLiteral("block");
        options.iconColor = ThemeHelper::errorColor();
        options.onConfirm = [api, toasts, id] { return addToBlacklist(api, toasts, id); };
        showConfirmDialog(window, QStringLiteral("拉黑用户"),
                          QStringLiteral("确定要将 ") + nickname + QStringLiteral(" 加入黑名单吗？"), options);
    });
    delay->start();
}

void UserProfileCard::placeOverlays() {
    if (m_avatar) {
        m_avatar->move(kSidePadding, kBannerHeight - kAvatarSize / 2);
        m_avatar->raise();
    }
    m_blockButton->move(width() - 8 - m_blockButton->width(), 8);
    m_messageButton->move(m_blockButton->x() - 6 - m_messageButton->width(), 8);
    m_messageButton->raise();
    m_blockButton->raise();
}

void UserProfileCard::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeOverlays();
    if (event->size().width() != event->oldSize().width())
        requestBanner();
}

void UserProfileCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kUserProfileCardRadius, kUserProfileCardRadius);
    p.fillPath(card, ThemeHelper::cardColor());
    p.setClipPath(card);
    const QRect banner(0, 0, width(), kBannerHeight);
    if (m_banner.isNull()) {
        p.fillRect(banner, ThemeHelper::backgroundColor());
        return;
    }
    // Cropped to cover the banner.
    const QRect source(QPoint(0, 0), banner.size().scaled(m_banner.size(), Qt::KeepAspectRatio));
    const QRect centred(QPoint((m_banner.width() - source.width()) / 2, (m_banner.height() - source.height()) / 2),
                        source.size());
    p.drawImage(banner, m_banner, centred);
}

} // namespace kivo
