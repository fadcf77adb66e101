#include "pages/game/game_card.h"

#include "pages/game/game_text.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo {

namespace {

constexpr qreal kPictureHeight = 169;
constexpr qreal kRadius = 8;
constexpr qreal kPad = 10;

} // namespace

GameCard::GameCard(GameInfo game, std::function<void(const GameInfo &)> onTap, ImageLoader &images, QWidget *parent)
    // The tap hands over the card's current record, which setGame() may have replaced.
    : GrowingCard(
          0.03, kMargin,
          [this, onTap = std::move(onTap)] {
              if (onTap)
                  onTap(m_game);
          },
          parent),
      m_game(std::move(game)), m_images(images) {
    setObjectName(QStringLiteral("gameCard_") + m_game.id);
    m_picture.load(m_images, m_game.imageUrl, pictureSize(), this);
}

void GameCard::setGame(const GameInfo &game) {
    if (game == m_game)
        return;
    m_game = game;
    m_picture.load(m_images, m_game.imageUrl, pictureSize(), this);
    update();
}

QString GameCard::onlineText() const { return QString::number(m_game.onlineCount) + QStringLiteral("人在线"); }

QRectF GameCard::pictureBox(const QRectF &card) {
    return QRectF(card.left(), card.top(), card.width(), qMin(kPictureHeight, card.height() * 0.66));
}

QSize GameCard::pictureSize() const {
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (card.isEmpty())
        return {};
    return grown(pictureBox(card).adjusted(0, 0, 0, kRadius).size());
}

void GameCard::resizeEvent(QResizeEvent *event) {
    GrowingCard::resizeEvent(event);
    m_picture.resize(pictureSize());
}

void GameCard::paintCard(QPainter &painter, const QRectF &box) {
    StylePainter::fillRoundedRect(painter, box, kRadius, ThemeHelper::cardColor());
    const QRectF picture = pictureBox(box);
    // Only the top corners are round: the picture is clipped with the card's shape.
    painter.save();
    QPainterPath card;
    card.addRoundedRect(box, kRadius, kRadius);
    painter.setClipPath(card);
    m_picture.paint(painter, picture.adjusted(0, 0, 0, kRadius), 0, ThemeHelper::dividerColor(),
                    ThemeHelper::secondaryTextColor());
    painter.restore();
    painter.fillRect(QRectF(box.left(), picture.bottom(), box.width(), kRadius), ThemeHelper::cardColor());

    const qreal left = box.left() + kPad;
    const qreal width = box.width() - 2 * kPad;
    qreal y = picture.bottom() + 8;

    painter.setPen(ThemeHelper::textColor());
    const QFont titleFont = game_text::font(15, true);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.drawText(QRectF(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText::elided(titleMetrics, m_game.title, Qt::ElideRight, width));
    y += titleMetrics.height() + 2;

    painter.setPen(ThemeHelper::secondaryTextColor());
    const QFont descriptionFont = game_text::font(12);
    game_text::drawWrapped(painter, QRectF(left, y, width, 0), m_game.description, descriptionFont, 2);

    // The counters sit on the card's bottom edge, whatever the description's length.
    const QFont countFont = game_text::font(12);
    const QFontMetricsF countMetrics(countFont);
    const qreal rowHeight = qMax<qreal>(16, countMetrics.height());
    const QRectF row(left, box.bottom() - 8 - rowHeight, width, rowHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHelper::gameOnlineColor());
    painter.drawEllipse(QPointF(row.left() + 4, row.center().y()), 4, 4);
    painter.setFont(countFont);
    painter.setPen(ThemeHelper::secondaryTextColor());
    painter.drawText(row.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, onlineText());
    const QString hot = QString::number(m_game.hotValue);
    const qreal hotWidth = countMetrics.horizontalAdvance(hot);
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, hot);
    IconFont::paint(painter, QRectF(row.right() - hotWidth - 18, row.center().y() - 8, 16, 16),
                    QStringLiteral("local_fire_department"), ThemeHelper::errorColor());
}

} // namespace kivo
