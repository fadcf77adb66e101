#include "pages/game/recent_games_section.h"

#include "controls/key_press.h"
#include "images/game_picture.h"
#include "pages/game/growing_card.h"
#include "style/app_style.h"
#include "theme/text_theme.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kRecentGamesSectionCardWidth = 120;
constexpr int kCardHeight = 90;
constexpr int kRecentGamesSectionMargin = 8;
constexpr int kStripHeight = 125;
constexpr qreal kRecentGamesSectionRadius = 8;
constexpr qreal kBand = 26;

// One recently played game: the picture with the title on a dark band over its bottom; grows 5 % on hover.
class RecentCard : public GrowingCard {
public:
    RecentCard(const GameInfo &game, std::function<void(const GameInfo &)> onTap, ImageLoader &images, QWidget *parent)
        : GrowingCard(
              0.05, kRecentGamesSectionMargin,
              [this, onTap = std::move(onTap)] {
                  if (onTap)
                      onTap(m_game);
              },
              parent),
          m_game(game) {
        setObjectName(QStringLiteral("recentGameCard_") + game.id);
        setFixedSize(kRecentGamesSectionCardWidth + 2 * kRecentGamesSectionMargin,
                     kCardHeight + 2 * kRecentGamesSectionMargin);
        m_picture.load(images, game.imageUrl, grown(QSizeF(kRecentGamesSectionCardWidth, kCardHeight)), this);
    }

protected:
    void paintCard(QPainter &painter, const QRectF &box) override {
        m_picture.paint(painter, box, kRecentGamesSectionRadius,
                        ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.2), ThemeHelper::primaryColor());
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(box, kRecentGamesSectionRadius, kRecentGamesSectionRadius);
        painter.setClipPath(clip);
        const QRectF band(box.left(), box.bottom() - kBand, box.width(), kBand);
        painter.fillRect(band, ThemeHelper::shadeColor(0.6));
        QFont font = ThemeHelper::textStyles().bodyMedium.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(ThemeHelper::onPictureTextColor());
        const QRectF text = band.adjusted(8, 0, -8, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         ShownText::elided(QFontMetricsF(font), m_game.title, Qt::ElideRight, text.width()));
        painter.restore();
    }

public:
    bool pictureLoading() const { return m_picture.state() == GamePicture::State::loading; }

private:
    GameInfo m_game;
    GamePicture m_picture;
};

} // namespace

bool RecentGamesSection::picturesPending() const {
    return std::any_of(m_cards.cbegin(), m_cards.cend(),
                       [](QWidget *card) { return static_cast<RecentCard *>(card)->pictureLoading(); });
}

RecentGamesSection::RecentGamesSection(QList<GameInfo> games, std::function<void(const GameInfo &)> onGameTap,
                                       QString title, ImageLoader &images, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("recentGamesSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (games.isEmpty()) {
        hide();
        return;
    }
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("recentGamesTitle"));
    QFont font = heading->font();
    font.setPixelSize(18);
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(kStripHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The cards are the stops and Left and Right walk them; the strip around them is none.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *strip = new QWidget(scroll);
    AppStyle::setSurface(strip, AppStyle::Surface::transparent);
    AppStyle::setSurface(scroll->viewport(), AppStyle::Surface::transparent);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0); // the cards' margins make the gaps
    for (const GameInfo &game : games) {
        auto *card = new RecentCard(game, onGameTap, images, strip);
        row->addWidget(card, 0, Qt::AlignTop);
        m_cards.append(card);
    }
    row->addStretch(1);
    new ArrowKeyGroup(strip, Qt::Horizontal, [this] { return m_cards; });
    scroll->setWidget(strip);
    column->addWidget(scroll);
}

} // namespace kivo
