#include "cloud_server/server_manage/dashboard/server_dashboard_page.h"

#include "cloud_server/server_manage/dashboard/console_card.h"
#include "cloud_server/server_manage/dashboard/cpu_usage_card.h"
#include "cloud_server/server_manage/dashboard/memory_usage_card.h"
#include "cloud_server/server_manage/dashboard/network_usage_card.h"
#include "cloud_server/server_manage/dashboard/server_info_card.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "images/image_loader.h"
#include "images/shown_picture.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/icon_glyph.h"
#include "views/rounded_box.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

// The scrolling column's ground: the game's picture scaled to cover it, darkened by 70 %.
class PictureBackdrop : public QWidget {
public:
    explicit PictureBackdrop(std::function<void(bool)> onPicture) : m_onPicture(std::move(onPicture)) {}
    void setPicture(const QImage &image) {
        m_image = image;
        update();
        if (m_onPicture)
            m_onPicture(!image.isNull());
    }
    // The picture at the address, asked at the size it covers; none while it loads or when it cannot be.
    void load(ImageLoader &images, const QUrl &url) {
        setPicture({});
        if (url.isEmpty()) {
            m_shown.clear();
            return;
        }
        m_shown.show(images, url, ShownPicture::settledSize(this), this,
                     [this](const QImage &image) { setPicture(image); });
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        m_shown.resize(size());
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        if (m_image.isNull())
            return;
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
        p.fillRect(rect(), ThemeHelper::shadeColor(0.7));
    }

private:
    QImage m_image;
    std::function<void(bool)> m_onPicture;
    ShownPicture m_shown;
};

} // namespace

ServerDashboardPage::ServerDashboardPage(ServerManageServices services, const QString &serverId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(serverId) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CloudServerPageTitle(
        QStringLiteral("仪表盘"), QStringLiteral("在仪表盘中您可以查看服务器的实时运行状态、资源占用情况及控制台输出"),
        QStringLiteral("dashboard"), this));
    auto *scroll = verticalScrollArea(this);
    // The name is white on the darkened picture; without a picture the app sheet's text colour applies, so it
    // follows a theme switch.
    m_backdrop = new PictureBackdrop([this](bool picture) {
        m_name->setStyleSheet(picture ? QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::onPictureTextColor()))
                                      : QString());
    });
    auto *body = new QVBoxLayout(m_backdrop);
    const auto &space = tokens::spacing();
    body->setContentsMargins(space.l, space.l, space.l, space.l);
    body->setSpacing(space.l);

    auto *header = new QVBoxLayout;
    header->setSpacing(space.s);
    m_name = new QLabel(m_backdrop);
    m_name->setObjectName(QStringLiteral("serverDashboardName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(pixelFont(m_name->font(), tokens::type().title, true));
    header->addWidget(m_name);
    auto *chip = new RoundedBox([] { return tokens::serverPanel().gameChip; }, tokens::radius().small, m_backdrop);
    chip->setObjectName(QStringLiteral("gameChip"));
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(space.s, space.xs, space.s, space.xs);
    chipRow->setSpacing(space.xs);
    chipRow->addWidget(new IconGlyph(QStringLiteral("sports_esports"), tokens::sizes().iconSmall,
                                     &ThemeHelper::onPictureTextColor, chip));
    m_game = new QLabel(chip);
    m_game->setTextFormat(Qt::PlainText);
    m_game->setFont(pixelFont(m_game->font(), tokens::type().caption, false));
    m_game->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::onPictureTextColor())));
    chipRow->addWidget(m_game);
    header->addWidget(chip, 0, Qt::AlignLeft);
    body->addLayout(header);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(space.l);
    m_info = new cloud::ServerInfoCard(m_services, serverId, m_backdrop);
    m_console = new cloud::ConsoleCard(m_services, serverId, m_backdrop);
    cards->addWidget(m_info, 1);
    cards->addWidget(m_console, 1);
    body->addLayout(cards);
    m_cpu = new cloud::CpuUsageCard(m_services, serverId, m_backdrop);
    m_memory = new cloud::MemoryUsageCard(m_services, serverId, m_backdrop);
    m_network = new cloud::NetworkUsageCard(m_services, serverId, m_backdrop);
    body->addWidget(m_cpu);
    body->addWidget(m_memory);
    body->addWidget(m_network);
    body->addStretch();
    scroll->setWidget(m_backdrop);
    column->addWidget(scroll, 1);

    // The name, the game and its picture.
    m_services.servers.watch(this, m_serverId, CloudServerStore::Settings, [this] { refresh(); });
    refresh();
}

QString ServerDashboardPage::nameText() const { return m_name->text(); }

QString ServerDashboardPage::gameText() const { return m_game->text(); }

void ServerDashboardPage::refresh() {
    const auto record = m_services.servers.getServerById(m_serverId);
    const QString name = record ? record->name : QString();
    const QString game = record ? record->nest.description : QString();
    if (m_name->text() != name)
        m_name->setText(name);
    if (m_game->text() != game)
        m_game->setText(game);
    loadPicture(record ? record->nest.image : QString());
}

void ServerDashboardPage::loadPicture(const QString &address) {
    if (address == m_pictureAddress)
        return;
    m_pictureAddress = address;
    const QUrl url(address);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    static_cast<PictureBackdrop *>(m_backdrop)->load(m_services.images, web ? url : QUrl());
}

} // namespace kivo
