#include "cloud_server/server_manage/reinstall/package_info_card.h"

#include "api/cloud/cloud_server_integration_like_api.h"
#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/reinstall/vote_icon.h"
#include "controls/key_press.h"
#include "images/image_loader.h"
#include "images/shown_picture.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/server_change_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/network_utils.h"
#include "views/busy_spinner.h"
#include "views/line_clamp_label.h"
#include "views/load_error_line.h"
#include "views/user_avatar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kBannerHeight = 166;
constexpr int kAvatarSize = 84;
constexpr int kAvatarRise = 48; // how far the avatar reaches above the card
constexpr int kPanelHeight = 170;
constexpr int kBadgeEdge = 5;
constexpr int kSpinnerSize = 28;
constexpr int kIntroductionLines = 2;

QColor likeColour() { return tokens::serverChange().caution; }
QColor dislikeColour() { return tokens::serverChange().danger; }

// The mod pack's picture covering the banner under a veil, with rounded upper corners.
class PackageBanner : public QWidget {
public:
    using QWidget::QWidget;
    QImage picture; // covering the banner, at its size

    // Asked at the banner's size once it has one, and again when it changes.
    void load(ImageLoader &images, const QUrl &url) {
        m_shown.show(images, url, ShownPicture::settledSize(this), this, [this](const QImage &image) {
            picture = image;
            update();
        });
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        m_shown.resize(size());
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal r = tokens::radius().large;
        QPainterPath shape;
        shape.moveTo(0, height());
        shape.lineTo(0, r);
        shape.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
        shape.lineTo(width() - r, 0);
        shape.arcTo(QRectF(width() - 2 * r, 0, 2 * r, 2 * r), 90, -90);
        shape.lineTo(width(), height());
        shape.closeSubpath();
        p.setClipPath(shape);
        p.fillRect(rect(), ThemeHelper::cardColor());
        if (!picture.isNull()) {
            const QSizeF cover = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(QPointF(width() - cover.width(), height() - cover.height()) / 2, cover), picture);
        }
        p.fillRect(rect(), tokens::serverChange().bannerVeil);
    }

private:
    ShownPicture m_shown;
};

// The test result on a dark box with a coloured left edge. Draws its own text in the result's colour: a style
// sheet on the label would change its font after its size was taken.
class Badge : public QLabel {
public:
    using QLabel::QLabel;
    bool tested = false;

    QColor colour() const { return tested ? tokens::serverChange().badgeTested : tokens::serverChange().badgeUntested; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal r = tokens::radius().small;
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), r, r);
        p.setClipPath(box);
        p.fillRect(rect(), tokens::serverChange().badgeBox);
        p.fillRect(QRect(0, 0, kBadgeEdge, height()), colour());
        p.setPen(colour());
        p.setFont(font());
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// The rounded card under the banner with the author's avatar reaching over its upper edge.
class StatsPanel : public QWidget {
public:
    using QWidget::QWidget;
    QWidget *avatar = nullptr;
    QLabel *author = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override {
        avatar->move((width() - kAvatarSize) / 2, 0);
        const int nameHeight = author->sizeHint().height();
        author->setGeometry(0, kAvatarSize + tokens::spacing().xs, width(), nameHeight);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::cardColor());
        const qreal r = tokens::radius().large;
        p.drawRoundedRect(QRectF(0, kAvatarRise, width(), height() - kAvatarRise), r, r);
        // A soft round shadow behind the avatar.
        p.setBrush(ThemeHelper::shadeColor(0.25));
        p.drawEllipse(QRectF((width() - kAvatarSize) / 2.0 - 3, -1, kAvatarSize + 6, kAvatarSize + 6));
    }
};

QLabel *cardText(const QString &value, int size, bool bold, QWidget *parent) {
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(label->font(), size, bold));
    return label;
}

// A column of a caption over its content, for the votes and the pack's facts.
QVBoxLayout *captionedColumn(const QString &caption, QWidget *parent) {
    auto *column = new QVBoxLayout;
    column->setSpacing(tokens::spacing().xs);
    auto *label = cardText(caption, tokens::type().label, false, parent);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    return column;
}

// A vote is sent on its own; the card keeps its local state whatever the outcome.
QCoro::Task<void> sendVote(ApiService *api, QString serverId, bool like) {
    cloud::CloudServerIntegrationLikeApi votes(*api);
    if (like)
        co_await votes.doLike(serverId);
    else
        co_await votes.doStep(serverId);
}

QFrame *columnDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setObjectName(QStringLiteral("packageCardDivider"));
    return line;
}

} // namespace

PackageInfoCard::PackageInfoCard(ServerManageServices services, cloud::CloudServerConstPtr server, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(server ? server->id : QString()) {
    setObjectName(QStringLiteral("packageInfoCard"));
    m_stack = new QStackedLayout(this);
    auto *waiting = new QWidget(this);
    auto *waitingRow = new QHBoxLayout(waiting);
    m_spinner = new BusySpinner(kSpinnerSize, 3, std::nullopt, waiting);
    waitingRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(waiting);
    m_empty = new QWidget(this);
    m_empty->setFixedHeight(0);
    m_stack->addWidget(m_empty);
    m_failure = new LoadErrorLine(
        QStringLiteral("整合包信息加载失败"), [this] { fetch(); }, this);
    m_stack->addWidget(m_failure);
    buildContent();
    fetch();
}

void PackageInfoCard::fetch() {
    m_loading = true;
    m_stack->setCurrentIndex(0);
    m_tasks.start(runFetch(this, &m_services.api, m_serverId));
}

void PackageInfoCard::buildContent() {
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::spacing().l);

    auto *banner = new PackageBanner(m_content);
    banner->setObjectName(QStringLiteral("packageBanner"));
    m_banner = banner;
    banner->setFixedHeight(kBannerHeight);
    auto *bannerColumn = new QVBoxLayout(banner);
    const int pad = tokens::spacing().xl;
    bannerColumn->setContentsMargins(pad, pad, pad, pad);
    bannerColumn->setSpacing(tokens::spacing().m);
    auto *top = new QHBoxLayout;
    top->setSpacing(tokens::spacing().xs);
    const QString onPicture =
        QStringLiteral("color: ") + cssColor(tokens::serverChange().bannerText) + QLatin1Char(';');
    auto *current = cardText(QStringLiteral("当前使用: "), tokens::type().title, true, banner);
    current->setStyleSheet(onPicture);
    top->addWidget(current);
    m_name = cardText(QString(), tokens::type().title, true, banner);
    m_name->setObjectName(QStringLiteral("packageName"));
    AppStyle::setTextRole(m_name, AppStyle::TextRole::primary);
    top->addWidget(m_name);
    top->addStretch();
    auto *badge = new Badge(banner);
    m_badge = badge;
    m_badge->setObjectName(QStringLiteral("testBadge"));
    m_badge->setContentsMargins(kBadgeEdge + tokens::spacing().s, tokens::spacing().xs, tokens::spacing().s,
                                tokens::spacing().xs);
    m_badge->setFont(pixelFont(m_badge->font(), tokens::type().label, true));
    top->addWidget(m_badge);
    bannerColumn->addLayout(top);
    m_introduction = new LineClampLabel(QString(), kIntroductionLines, banner);
    m_introduction->setFont(pixelFont(m_introduction->font(), tokens::type().body, false));
    m_introduction->setObjectName(QStringLiteral("packageIntroduction"));
    m_introduction->setStyleSheet(onPicture);
    bannerColumn->addWidget(m_introduction);
    bannerColumn->addStretch();
    m_clientLink = new QLabel(banner);
    m_clientLink->setObjectName(QStringLiteral("clientLink"));
    m_clientLink->setTextFormat(Qt::RichText);
    m_clientLink->setCursor(Qt::PointingHandCursor);
    // Tab lands on the link itself, so Enter opens it as the click does.
    linksOnKeys(m_clientLink);
    m_clientLink->setText(QStringLiteral("<a href=\"client\" style=\"color: ") + cssColor(ThemeHelper::primaryColor()) +
                          QStringLiteral("; text-decoration: underline;\">下载配套客户端</a>"));
    connect(m_clientLink, &QLabel::linkActivated, this, [this] { launchClientUrl(); });
    bannerColumn->addWidget(m_clientLink);
    column->addWidget(banner);

    auto *panel = new StatsPanel(m_content);
    panel->setFixedHeight(kPanelHeight);
    m_avatar = new UserAvatar(QString(), kAvatarSize, &m_services.images, panel);
    panel->avatar = m_avatar;
    m_author = cardText(QString(), tokens::type().body, true, panel);
    m_author->setObjectName(QStringLiteral("packageAuthor"));
    m_author->setAlignment(Qt::AlignCenter);
    panel->author = m_author;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(pad, kAvatarRise + pad, pad, pad);
    row->setSpacing(tokens::spacing().xl);

    auto *likes = captionedColumn(QStringLiteral("赞一下"), panel);
    m_likeIcon = new VoteIcon(QStringLiteral("thumb_up"), QStringLiteral("thumb_up_off_alt"), &likeColour, panel);
    connect(m_likeIcon, &VoteIcon::pressed, this, &PackageInfoCard::like);
    likes->addWidget(m_likeIcon, 0, Qt::AlignCenter);
    m_likeCount = cardText(QString(), tokens::type().body, true, panel);
    m_likeCount->setAlignment(Qt::AlignCenter);
    likes->addWidget(m_likeCount);
    row->addLayout(likes);
    row->addWidget(columnDivider(panel));
    auto *dislikes = captionedColumn(QStringLiteral("踩一下"), panel);
    m_dislikeIcon =
        new VoteIcon(QStringLiteral("thumb_down"), QStringLiteral("thumb_down_off_alt"), &dislikeColour, panel);
    connect(m_dislikeIcon, &VoteIcon::pressed, this, &PackageInfoCard::dislike);
    dislikes->addWidget(m_dislikeIcon, 0, Qt::AlignCenter);
    m_dislikeCount = cardText(QString(), tokens::type().body, true, panel);
    m_dislikeCount->setAlignment(Qt::AlignCenter);
    dislikes->addWidget(m_dislikeCount);
    row->addLayout(dislikes);
    row->addStretch();
    auto *core = captionedColumn(QStringLiteral("核心"), panel);
    m_core = cardText(QString(), tokens::type().body, true, panel);
    m_core->setAlignment(Qt::AlignCenter);
    core->addWidget(m_core);
    row->addLayout(core);
    row->addWidget(columnDivider(panel));
    auto *version = captionedColumn(QStringLiteral("版本"), panel);
    m_version = cardText(QString(), tokens::type().body, true, panel);
    m_version->setAlignment(Qt::AlignCenter);
    version->addWidget(m_version);
    row->addLayout(version);
    m_avatar->raise();
    column->addWidget(panel);
    m_stack->addWidget(m_content);
}

QCoro::Task<void> PackageInfoCard::runFetch(PackageInfoCard *self, ApiService *api, QString serverId) {
    std::optional<cloud::IntegrationPackage> package;
    bool failed = false;
    try {
        package = co_await self->m_tasks.guard(cloud::ServersApi(*api).getIntegrationPackage(serverId));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("获取整合包信息失败: ") + QString::fromUtf8(e.what());
        failed = true;
    }
    self->m_loading = false;
    if (failed) {
        // Not "no package": the failure shows with 重试.
        self->m_stack->setCurrentWidget(self->m_failure);
        co_return;
    }
    self->m_package = package;
    if (package) {
        self->m_liked = package->myLikeRecord.isLike;
        self->m_disliked = package->myLikeRecord.isStep;
    }
    self->showPackage();
}

void PackageInfoCard::showPackage() {
    if (!m_package || !m_package->cloudServerIntegration) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    const cloud::CloudServerIntegration &pack = *m_package->cloudServerIntegration;
    m_name->setText(pack.integrationName);
    auto *badge = static_cast<Badge *>(m_badge);
    badge->tested = pack.isTest == QLatin1String("true");
    m_badge->setText(badge->tested ? QStringLiteral("已经过测试，可直接启动")
                                   : QStringLiteral("尚未测试，可能无法启动"));
    m_badge->update();
    m_introduction->setFullText(firstLine(pack.introduction));
    m_core->setText(pack.core);
    m_version->setText(pack.gameVersion);
    m_avatar->setHeadPortrait(pack.headPortrait);
    m_author->setText(pack.nicknameCode);
    const QUrl picture(m_package->image);
    if (!m_package->image.isEmpty())
        static_cast<PackageBanner *>(m_banner)->load(m_services.images, picture);
    renderVotes();
    m_stack->setCurrentWidget(m_content);
}

bool PackageInfoCard::hasPicture() const { return !static_cast<const PackageBanner *>(m_banner)->picture.isNull(); }

QString PackageInfoCard::firstLine(const QString &text) {
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    QString line = end < 0 ? text : text.left(end);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

qint64 PackageInfoCard::shownCount(qint64 loaded, bool votedAtLoad, bool votedNow) {
    if (votedNow && !votedAtLoad)
        return loaded + 1;
    if (!votedNow && votedAtLoad)
        return loaded - 1;
    return loaded;
}

qint64 PackageInfoCard::shownLikes() const {
    if (!m_package || !m_package->cloudServerIntegration)
        return 0;
    return shownCount(m_package->cloudServerIntegration->like, m_package->myLikeRecord.isLike, m_liked);
}

qint64 PackageInfoCard::shownDislikes() const {
    if (!m_package || !m_package->cloudServerIntegration)
        return 0;
    return shownCount(m_package->cloudServerIntegration->step, m_package->myLikeRecord.isStep, m_disliked);
}

void PackageInfoCard::renderVotes() {
    m_likeIcon->setActive(m_liked);
    m_dislikeIcon->setActive(m_disliked);
    m_likeCount->setText(QString::number(shownLikes()));
    m_dislikeCount->setText(QString::number(shownDislikes()));
}

void PackageInfoCard::like() {
    if (!m_package || !m_package->cloudServerIntegration)
        return;
    if (m_liked) {
        m_liked = false;
    } else {
        m_liked = true;
        m_disliked = false;
    }
    renderVotes();
    // Sent through the server, which names the pack it runs; the outcome is not awaited.
    m_tasks.start(sendVote(&m_services.api, m_serverId, true));
}

void PackageInfoCard::dislike() {
    if (!m_package || !m_package->cloudServerIntegration)
        return;
    if (m_disliked) {
        m_disliked = false;
    } else {
        m_disliked = true;
        m_liked = false;
    }
    renderVotes();
    m_tasks.start(sendVote(&m_services.api, m_serverId, false));
}

void PackageInfoCard::launchClientUrl() {
    if (!m_package || !m_package->cloudServerIntegration)
        return;
    const QString address = m_package->cloudServerIntegration->clientUrl;
    if (address.isEmpty())
        return;
    const QUrl url(address);
    if (!NetworkUtils::isOpenableLink(url) || !m_services.openUrl)
        return;
    m_services.openUrl(url);
}

} // namespace kivo
