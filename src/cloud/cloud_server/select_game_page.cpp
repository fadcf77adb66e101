#include "cloud_server/select_game_page.h"

#include "api/cloud/nests_api.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/game_card_skeleton.h"
#include "cloud_server/widgets/page_header.h"
#include "controls/tap_area.h"
#include "images/image_loader.h"
#include "images/shown_picture.h"
#include "navigation/navigator.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/shown_text.h"
#include "views/rounded_box.h"
#include "views/themed_icon.h"
#include "views/vertical_scroll_area.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

namespace kivo {

namespace {

constexpr int kGameCellHeight = 230;
constexpr int kGameColumnGap = 15;
constexpr int kGameSearchHeight = 44;
constexpr int kGameBrokenIcon = 32;
constexpr qreal kGameHoverScale = 1.05;
constexpr int kGameHoverMs = 200;
constexpr int kGamePlaceholderCount = 12;

// A game: its picture, which grows a little under the pointer, and its display name.
class GamePickerCard : public TapArea {
public:
    GamePickerCard(const cloud::Game &game, ImageLoader &images, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_name(game.description) {
        setObjectName(QStringLiteral("gameCard"));
        setAccessibleName(game.description);
        setCursor(Qt::PointingHandCursor);
        m_grow = new QVariantAnimation(this);
        m_grow->setDuration(kGameHoverMs);
        m_grow->setStartValue(1.0);
        m_grow->setEndValue(kGameHoverScale);
        connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_scale = value.toReal();
            update();
        });
        const QUrl address(game.image);
        if (ImageLoader::isAllowedRemote(address)) {
            m_shown.show(images, address, grownPictureSize(ShownPicture::settledSize(this).width()), this,
                         [this](const QImage &image) {
                             m_picture = image;
                             m_failed = image.isNull();
                             update();
                         });
        } else {
            m_failed = true;
        }
    }
    qreal scale() const { return m_scale; }
    bool isSettled() const { return m_failed || !m_picture.isNull(); }
    bool showsBrokenPicture() const { return m_failed; }

protected:
    void enterEvent(QEnterEvent *event) override {
        TapArea::enterEvent(event);
        m_grow->setDirection(QAbstractAnimation::Forward);
        m_grow->start();
    }
    void leaveEvent(QEvent *event) override {
        TapArea::leaveEvent(event);
        m_grow->setDirection(QAbstractAnimation::Backward);
        m_grow->start();
    }
    void resizeEvent(QResizeEvent *event) override {
        TapArea::resizeEvent(event);
        m_shown.resize(grownPictureSize(width()));
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal radius = tokens::radius().small;
        const ShadowStyle &shadow = tokens::shadow().card;
        p.setPen(Qt::NoPen);
        p.setBrush(shadow.color);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 3, -1, 0), radius, radius);
        p.setBrush(ThemeHelper::cardColor());
        p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -2), radius, radius);

        const QRectF picture = pictureBox(width());
        QPainterPath clip;
        clip.addRoundedRect(picture, radius, radius);
        p.save();
        p.setClipPath(clip);
        if (!m_picture.isNull()) {
            const QSizeF grown = picture.size() * m_scale;
            const QSize cover = m_picture.size().scaled(grown.toSize(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(picture.center().x() - cover.width() / 2.0, picture.center().y() - cover.height() / 2.0,
                               cover.width(), cover.height()),
                        m_picture);
        } else if (m_failed) {
            p.fillRect(picture, ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.2));
            IconFont::paint(p,
                            QRectF(picture.center().x() - kGameBrokenIcon / 2.0,
                                   picture.center().y() - kGameBrokenIcon / 2.0, kGameBrokenIcon, kGameBrokenIcon),
                            QStringLiteral("broken_image"), ThemeHelper::iconColor());
        }
        p.restore();
        const QFont nameFont = pixelFont(font(), tokens::type().body, false);
        p.setFont(nameFont);
        p.setPen(ThemeHelper::textColor());
        const QRectF nameRect(cloud_metrics::kGamePictureInset, picture.bottom(),
                              width() - 2 * cloud_metrics::kGamePictureInset, height() - 2 - picture.bottom());
        p.drawText(nameRect, Qt::AlignCenter,
                   ShownText::elided(QFontMetrics(nameFont), m_name, Qt::ElideRight, int(nameRect.width())));
    }

private:
    // Where the picture shows on a card of this width; it scales with the card.
    static QRectF pictureBox(int width) {
        const qreal factor = width / qreal(cloud_metrics::kGameCardWidth);
        return {cloud_metrics::kGamePictureInset * factor, cloud_metrics::kGamePictureInset * factor,
                width - 2 * cloud_metrics::kGamePictureInset * factor, cloud_metrics::kGamePictureHeight * factor};
    }
    // The picture is held at the size it grows to under the pointer (none before the card has a width).
    static QSize grownPictureSize(int width) {
        const QSizeF grown = pictureBox(width).size() * kGameHoverScale;
        return {qCeil(grown.width()), qCeil(grown.height())};
    }

    QString m_name;
    QImage m_picture;
    ShownPicture m_shown;
    bool m_failed = false;
    qreal m_scale = 1.0;
    QVariantAnimation *m_grow;
};

} // namespace

QList<cloud::Game> SelectGamePage::filterGames(const QList<cloud::Game> &games, const QString &text) {
    if (text.isEmpty())
        return games;
    const QString needle = text.toLower();
    QList<cloud::Game> found;
    for (const cloud::Game &game : games)
        if (game.description.toLower().contains(needle) || game.name.toLower().contains(needle))
            found.append(game);
    return found;
}

QString SelectGamePage::packagePath(qint64 gameId, const QString &displayName) {
    return QStringLiteral("/cloud-server/select-package/") + QString::number(gameId) + QLatin1Char('/') +
           QString::fromUtf8(QUrl::toPercentEncoding(displayName));
}

SelectGamePage::SelectGamePage(PurchaseServices services, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("SelectGamePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PageHeader(QStringLiteral("选择云服游戏"), std::move(onBack), this);
    column->addWidget(m_header);

    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    const int pad = tokens::spacing().l;
    bodyColumn->setContentsMargins(pad, pad, pad, pad);
    bodyColumn->setSpacing(pad);
    auto *searchBox = new RoundedBox([] { return ThemeHelper::cardColor(); }, tokens::radius().small, body);
    searchBox->setFixedHeight(kGameSearchHeight);
    auto *searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(tokens::spacing().m, 0, tokens::spacing().m, 0);
    searchRow->setSpacing(tokens::spacing().s);
    auto *icon = new ThemedIcon(QStringLiteral("search"), 20, &ThemeHelper::secondaryTextColor, searchBox);
    searchRow->addWidget(icon);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("gameSearch"));
    m_search->setPlaceholderText(QStringLiteral("输入您感兴趣的游戏"));
    m_search->setFrame(false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchText = text;
        render();
    });
    searchRow->addWidget(m_search, 1);
    bodyColumn->addWidget(searchBox);

    const ColumnGrid::Rule rule{
        [](int width) { return width / (cloud_metrics::kGameCardWidth + kGameColumnGap); },
        [](int cellWidth) { return cellWidth * kGameCellHeight / cloud_metrics::kGameCardWidth; }, kGameColumnGap,
        tokens::spacing().xl};
    auto *placeholders = new ColumnGrid(rule);
    placeholders->setObjectName(QStringLiteral("gamePlaceholders"));
    QList<QWidget *> skeletons;
    for (int i = 0; i < kGamePlaceholderCount; ++i)
        skeletons.append(new GameCardSkeleton);
    placeholders->setItems(skeletons);
    m_grid = new ColumnGrid(rule);
    LoadStateView::Options look;
    look.onRetry = [this] { fetchGames(); };
    look.retryGap = pad;
    m_state = new LoadStateView(placeholders, m_grid, look);
    auto *scroll = verticalScrollArea(body);
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->addWidget(m_state);
    innerColumn->addStretch();
    scroll->setWidget(inner);
    bodyColumn->addWidget(scroll, 1);
    column->addWidget(body, 1);
    fetchGames();
}

int SelectGamePage::settledPictures() const {
    int settled = 0;
    for (QWidget *card : m_grid->items())
        settled += static_cast<GamePickerCard *>(card)->isSettled() ? 1 : 0;
    return settled;
}

QList<cloud::Game> SelectGamePage::filteredGames() const { return filterGames(m_games, m_searchText); }

void SelectGamePage::fetchGames() {
    m_loading = true;
    m_error.reset();
    render();
    m_tasks.start(runFetch(this, m_generation.next(), &m_services.api));
}

QCoro::Task<void> SelectGamePage::runFetch(SelectGamePage *self, quint64 ticket, ApiService *api) {
    QList<cloud::Game> games;
    std::optional<QString> error;
    try {
        games = co_await self->m_tasks.guard(cloud::NestsApi(*api).getGames());
        if (games.size() > LoadStateView::kMostRecords) {
            error = QStringLiteral("获取游戏列表失败: ") + LoadStateView::tooManyRecords(games.size());
            games.clear();
        }
    } catch (const std::exception &e) {
        error = QStringLiteral("获取游戏列表失败: ") + QString::fromUtf8(e.what());
    }
    if (!self->m_generation.isCurrent(ticket))
        co_return;
    self->m_loading = false;
    if (error) {
        qDebug().noquote() << *error;
        self->m_error = error;
    } else {
        self->m_games = games;
    }
    self->render();
}

void SelectGamePage::render() {
    if (m_loading) {
        m_state->showLoading();
        return;
    }
    if (m_error) {
        m_state->showError(*m_error);
        return;
    }
    const QList<cloud::Game> shown = filteredGames();
    if (shown.isEmpty()) {
        m_state->emptyLabel()->setText(m_searchText.isEmpty() ? QStringLiteral("暂无可用游戏")
                                                              : QStringLiteral("未找到匹配的游戏"));
        m_state->showEmpty();
        m_grid->setItems({});
        return;
    }
    QList<QWidget *> cards;
    for (const cloud::Game &game : shown) {
        const QString path = packagePath(game.id, game.description);
        Navigator *navigator = &m_services.navigator;
        cards.append(new GamePickerCard(
            game, m_services.images, [navigator, path] { navigator->go(path); }, nullptr));
    }
    m_grid->setItems(cards);
    m_state->showContent();
}

} // namespace kivo
