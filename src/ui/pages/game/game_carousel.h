#pragma once

#include "images/game_picture.h"
#include "models/game/carousel_game_item.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

class QTimer;
class QVariantAnimation;

namespace kivo {

class ImageLoader;

// The hot games carousel: one slide fills the width, slides wrap around both ways, and it advances every
// interval with an 800 ms animation, except while pressed or while its page's route is not the current
// one. Slides can be dragged; "联机房间" on a slide hands its game to the tap callback.
class GameCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAdvanceMs = 3000;
    static constexpr int kAnimationMs = 800;

    using GameTap = std::function<void(const QString &id, const QString &title, const QString &gameClassId)>;

    GameCarousel(ImageLoader &images, QWidget *parent = nullptr);

    void setItems(const QList<CarouselGameItem> &items);
    void setOnGameTap(GameTap onTap) { m_onTap = std::move(onTap); }
    // Asked at every tick; a tick does nothing while it answers false.
    void setRouteIsCurrent(std::function<bool()> isCurrent) { m_routeIsCurrent = std::move(isCurrent); }
    void setAdvanceInterval(int ms);

    const QList<CarouselGameItem> &items() const { return m_items; }
    // The slide at the centre (after any running animation), wrapped into the item range; -1 when empty.
    int currentIndex() const;
    bool isAutoAdvancing() const;
    bool isAnimating() const;
    // The "联机房间" button of the centred slide, in widget coordinates.
    QRectF joinButtonRect() const;

    // One automatic step, as the timer runs it.
    void tick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void animateTo(qreal target);
    void paintSlide(QPainter &painter, int index, const QRectF &box);
    int wrap(qint64 index) const;

    ImageLoader &m_images;
    QList<CarouselGameItem> m_items;
    std::vector<GamePicture> m_pictures;
    GameTap m_onTap;
    std::function<bool()> m_routeIsCurrent;
    QTimer *m_timer;
    QVariantAnimation *m_animation;
    qreal m_position = 0; // in slides; whole numbers are resting positions
    qreal m_target = 0;
    bool m_pressed = false;
    bool m_dragged = false;
    QPointF m_pressPoint;
    qreal m_pressPosition = 0;
};

} // namespace kivo
