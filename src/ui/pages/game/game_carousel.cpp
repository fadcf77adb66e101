#include "pages/game/game_carousel.h"

#include "pages/game/game_text.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

namespace kivo {

namespace {

constexpr qreal kGameCarouselRadius = 12;
constexpr qreal kShrink = 0.3;
constexpr int kDragThreshold = 6;

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// Fast out, slow in.
const QEasingCurve &slideCurve() {
    static const QEasingCurve curve = cubic(0.4, 0.0, 0.2, 1.0);
    return curve;
}

const QEasingCurve &easeOut() {
    static const QEasingCurve curve = cubic(0.0, 0.0, 0.58, 1.0);
    return curve;
}

QRectF buttonRect(const QRectF &slide) { return QRectF(slide.left() + 32, slide.bottom() - 32 - 36, 112, 36); }

} // namespace

GameCarousel::GameCarousel(ImageLoader &images, QWidget *parent)
    : QWidget(parent), m_images(images), m_timer(new QTimer(this)), m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("gameCarousel"));
    m_timer->setInterval(kAdvanceMs);
    connect(m_timer, &QTimer::timeout, this, &GameCarousel::tick);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(slideCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
    m_timer->start();
}

void GameCarousel::setItems(const QList<CarouselGameItem> &items) {
    m_items = items;
    m_pictures.clear();
    m_pictures.resize(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_pictures[i].load(m_images, m_items[i].background, ShownPicture::settledSize(this), this);
    m_animation->stop();
    m_position = m_target = 0;
    update();
}

void GameCarousel::setAdvanceInterval(int ms) { m_timer->setInterval(ms); }

int GameCarousel::wrap(qint64 index) const {
    const qint64 n = m_items.size();
    return n == 0 ? -1 : int(((index % n) + n) % n);
}

int GameCarousel::currentIndex() const { return wrap(qRound64(isAnimating() ? m_target : m_position)); }

bool GameCarousel::isAutoAdvancing() const { return m_timer->isActive(); }

bool GameCarousel::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

QRectF GameCarousel::joinButtonRect() const { return buttonRect(QRectF(rect())); }

void GameCarousel::tick() {
    if (m_items.isEmpty() || m_pressed)
        return;
    if (m_routeIsCurrent && !m_routeIsCurrent())
        return;
    animateTo(qRound64(isAnimating() ? m_target : m_position) + 1);
}

void GameCarousel::animateTo(qreal target) {
    m_animation->stop();
    m_target = target;
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(target);
    m_animation->start();
}

void GameCarousel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || m_items.isEmpty()) {
        event->ignore();
        return;
    }
    // Holding the carousel stops it where it is.
    m_pressed = true;
    m_dragged = false;
    m_timer->stop();
    m_animation->stop();
    m_pressPoint = event->position();
    m_pressPosition = m_position;
}

void GameCarousel::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressed || width() <= 0)
        return;
    const qreal dx = event->position().x() - m_pressPoint.x();
    if (qAbs(dx) >= kDragThreshold)
        m_dragged = true;
    if (m_dragged) {
        m_position = m_pressPosition - dx / width();
        update();
    }
}

void GameCarousel::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    m_timer->start();
    if (m_dragged) {
        animateTo(qRound64(m_position));
        return;
    }
    if (joinButtonRect().contains(event->position()) && joinButtonRect().contains(m_pressPoint)) {
        const int index = currentIndex();
        if (index >= 0 && m_onTap) {
            const CarouselGameItem item = m_items[index];
            m_onTap(item.id, item.title, item.gameClassId);
        }
    }
    if (!qFuzzyCompare(m_position + 1, qreal(qRound64(m_position)) + 1))
        animateTo(qRound64(m_position));
}

void GameCarousel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A slide is painted at most at the carousel's size.
    for (GamePicture &picture : m_pictures)
        picture.resize(size());
}

void GameCarousel::paintEvent(QPaintEvent *) {
    if (m_items.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    const qint64 first = qFloor(m_position);
    for (qint64 k = first - 1; k <= first + 2; ++k) {
        const qreal d = k - m_position;
        if (qAbs(d) >= 1)
            continue;
        const qreal scale = easeOut().valueForProgress(qBound<qreal>(0, 1 - kShrink * qAbs(d), 1));
        const qreal sh = h * scale;
        paintSlide(painter, wrap(k), QRectF(d * w, (h - sh) / 2, w, sh));
    }
}

void GameCarousel::paintSlide(QPainter &painter, int index, const QRectF &box) {
    const CarouselGameItem &item = m_items[index];
    m_pictures[size_t(index)].paint(painter, box, kGameCarouselRadius, ThemeHelper::primaryColor(),
                                    ThemeHelper::onPictureTextColor());

    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(box, kGameCarouselRadius, kGameCarouselRadius);
    painter.setClipPath(clip);
    // A dark wash from the lower left keeps the text readable on any picture.
    QLinearGradient wash(box.bottomLeft(), QPointF(box.left() + box.width() * 0.6, box.top()));
    wash.setColorAt(0, ThemeHelper::shadeColor(0.7));
    wash.setColorAt(1, ThemeHelper::shadeColor(0));
    painter.fillRect(box, wash);

    const QRectF button = buttonRect(box);
    const QFont summaryFont = game_text::font(14, false);
    const QFont titleFont = game_text::font(28, true);
    const qreal summaryHeight = QFontMetricsF(summaryFont).height();
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal textWidth = box.width() * 0.6;
    const QRectF summary(box.left() + 32, button.top() - 16 - summaryHeight, textWidth, summaryHeight);
    const QRectF title(box.left() + 32, summary.top() - 4 - titleHeight, textWidth, titleHeight);
    painter.setPen(ThemeHelper::onPictureTextColor());
    painter.setFont(titleFont);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText::elided(QFontMetricsF(titleFont), item.title, Qt::ElideRight, textWidth));
    painter.setPen(ThemeHelper::withOpacity(ThemeHelper::onPictureTextColor(), 0.85));
    painter.setFont(summaryFont);
    painter.drawText(summary, Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText::elided(QFontMetricsF(summaryFont), item.summary, Qt::ElideRight, textWidth));

    StylePainter::fillRoundedRect(painter, button, 6, ThemeHelper::primaryColor());
    painter.setPen(ThemeHelper::onPictureTextColor());
    painter.setFont(game_text::font(14, true));
    painter.drawText(button, Qt::AlignCenter, QStringLiteral("联机房间"));
    painter.restore();
}

} // namespace kivo
