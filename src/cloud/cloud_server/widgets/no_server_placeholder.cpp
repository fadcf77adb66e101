#include "cloud_server/widgets/no_server_placeholder.h"

#include "build_settings.h"
#include "cloud_server/widgets/feature_card.h"
#include "controls/app_button.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/cloud_server_look.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr qreal kNoServerBannerPictureOpacity = 0.7;
constexpr qreal kNoServerBannerGradientFrom = 0.5;
constexpr qreal kNoServerBannerGradientTo = 0.1;

struct NoServerFeature {
    const char *picture;
    QString title;
    QString text;
};

QList<NoServerFeature> noServerFeatures() {
    return {
        {":/assets/images/cloud_server/no_server_2.png", QStringLiteral("云服优势"),
         QStringLiteral("云服可以获得更高的稳定性、更好的网络连接速度和更强大的硬件性能， "
                        "提供更好的游戏体验和更高的游戏流畅度，同时也能够更自由地定制游戏环境和管理玩家。 ")},
        {":/assets/images/cloud_server/no_server_3.png", QStringLiteral("云服数据"),
         QStringLiteral("云服拥有多重数据备份和灾备机制，数据加密和访问控制等安全措施，确保客户数据在传输、存储和处理"
                        "过程中有严格的保密机制，可信赖、稳健、高效。")},
        {":/assets/images/cloud_server/no_server_4.png", QStringLiteral("云服备份"),
         QStringLiteral(
             "云服备份的主要优势是可以随时可回档。 无论是意外数据丢失、系统故障还是人为错误操作，都可以通过云服"
             "备份快速恢复丢失的数据和服务。这可以极大地节省维护成本和提高系统可用性。")},
    };
}

// The banner's wash of the primary colour under the picture, which covers it from the top right.
class TutorialBanner : public QWidget {
public:
    explicit TutorialBanner(QWidget *parent)
        : QWidget(parent), m_picture(QStringLiteral(":/assets/images/cloud_server/no_server_1.png")) {
        setObjectName(QStringLiteral("tutorialBanner"));
        setFixedHeight(NoServerPlaceholder::kBannerHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath outline;
        const qreal radius = tokens::radius().dialog;
        outline.addRoundedRect(QRectF(rect()), radius, radius);
        painter.setClipPath(outline);
        QLinearGradient wash(0, 0, width(), 0);
        wash.setColorAt(0, ThemeHelper::withOpacity(ThemeHelper::primaryColor(), kNoServerBannerGradientFrom));
        wash.setColorAt(1, ThemeHelper::withOpacity(ThemeHelper::primaryColor(), kNoServerBannerGradientTo));
        painter.fillPath(outline, wash);
        if (m_picture.isNull())
            return;
        const QSizeF covering = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        painter.setOpacity(kNoServerBannerPictureOpacity);
        painter.drawPixmap(QRectF(QPointF(width() - covering.width(), 0), covering), m_picture,
                           QRectF(m_picture.rect()));
    }

private:
    QPixmap m_picture;
};

QLabel *noServerText(const QString &content, int size, QWidget *parent) {
    auto *label = new QLabel(content, parent);
    label->setFont(pixelFont(label->font(), size, true));
    return label;
}

} // namespace

QUrl NoServerPlaceholder::tutorialUrl(const QString &helpSite) {
    QString root = helpSite;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return QUrl(root + QStringLiteral("/post/10"));
}

QUrl NoServerPlaceholder::tutorialUrl() { return tutorialUrl(QString::fromUtf8(build::kHelpUrl)); }

NoServerPlaceholder::NoServerPlaceholder(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)),
      m_openLink([](const QUrl &url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("noServerPlaceholder"));
    const Spacing &space = tokens::spacing();
    const TypeScale &type = tokens::type();
    const CloudServerLook &look = tokens::cloudServer();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto *content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("noServerContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.xxl);
    column->setSpacing(space.xxl);

    auto *banner = new TutorialBanner(content);
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(space.xxxl, 0, space.xxxl, 0);
    auto *bannerText = new QVBoxLayout;
    bannerText->setSpacing(space.xs);
    QLabel *bannerTitle = noServerText(QStringLiteral("云服开服教程"), look.bannerTitleSize, banner);
    bannerTitle->setObjectName(QStringLiteral("bannerTitle"));
    QLabel *bannerSubtitle = noServerText(QStringLiteral("跟着教程走，开服更快捷"), look.bannerSubtitleSize, banner);
    bannerSubtitle->setObjectName(QStringLiteral("bannerSubtitle"));
    bannerSubtitle->setFont(pixelFont(bannerSubtitle->font(), look.bannerSubtitleSize, false));
    bannerText->addStretch(1);
    bannerText->addWidget(bannerTitle);
    bannerText->addWidget(bannerSubtitle);
    bannerText->addStretch(1);
    bannerRow->addLayout(bannerText, 1);
    AppButtonOptions button;
    button.text = QStringLiteral("跳转教程");
    button.onPressed = [this] { openTutorial(); };
    m_tutorial = new AppButton(button, banner);
    m_tutorial->setObjectName(QStringLiteral("tutorialButton"));
    bannerRow->addWidget(m_tutorial, 0, Qt::AlignVCenter);
    column->addWidget(banner);

    QLabel *heading = noServerText(QStringLiteral("云服-您的云端服务器"), type.display, content);
    heading->setObjectName(QStringLiteral("noServerHeading"));
    column->addWidget(heading);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(space.l);
    for (const NoServerFeature &feature : noServerFeatures())
        cards->addWidget(new FeatureCard(QString::fromLatin1(feature.picture), feature.title, feature.text, content),
                         1);
    column->addLayout(cards);
    column->addStretch(1);
    m_scroll->setWidget(content);

    AppStyle::setTextRole(bannerTitle, AppStyle::TextRole::primary);
    AppStyle::setTextRole(bannerSubtitle, AppStyle::TextRole::secondary);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, content, qOverload<>(&QWidget::update));
}

QList<FeatureCard *> NoServerPlaceholder::featureCards() const { return findChildren<FeatureCard *>(); }

void NoServerPlaceholder::openTutorial() {
    // A platform that cannot open the address leaves nothing to report.
    if (m_openLink)
        m_openLink(tutorialUrl());
}

} // namespace kivo
