#pragma once

#include "utils/delta/picture_address.h"
#include "utils/task_scope.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;
class QVariantAnimation;

namespace kivo {

class ImageLoader;

// The picture viewer over the whole window: zoom with the wheel or the buttons, move by dragging,
// turn by quarter turns and reset. A click on the dimmed area around the picture closes it.
class ImagePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr double minScale = 0.1;
    static constexpr double maxScale = 10.0;
    static constexpr int animationMs = 300;

    // Web pictures load through `images`; without it only local files show.
    ImagePreview(PictureAddress image, ImageLoader *images, std::function<void()> onClose, QWidget *parent = nullptr);

    // Opens the viewer over the window of `context`. A path starting with "http://" or "https://"
    // is a web picture; anything else a local file, allowed only for the user's own content.
    static ImagePreview *showImage(QWidget *context, ImageLoader *images, const QString &path,
                                   bool allowLocalFile = false);
    // Opens the viewer in a dialog over the window; its close action closes that dialog.
    static ImagePreview *show(QWidget *context, ImageLoader *images, const PictureAddress &image);
    using QWidget::show;

    double scale() const { return m_scale; }
    double angle() const { return m_angle; }
    QPointF offset() const { return m_offset; }
    std::optional<QSize> pictureSize() const { return m_pictureSize; }
    bool isAnimating() const;
    // Where the picture is drawn, in this widget's coordinates, before the rotation.
    QRectF pictureRect() const;
    QWidget *toolbar() const { return m_toolbar; }
    // The button with that tooltip.
    QToolButton *button(const QString &tooltip) const;
    QToolButton *closeButton() const { return m_closeButton; }

    // The offset kept within the limits of the picture's size at the current scale and angle.
    QPointF boundedOffset(QPointF wanted) const;
    // The decoded picture; the viewer learns its size from it.
    void setPicture(const QImage &picture);

    void zoomIn();
    void zoomOut();
    void rotateLeft();
    void rotateRight();
    void resetImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class Action { scale, rotate, reset };
    void animate(Action action, double scaleTo, double angleTo, QPointF offsetTo);
    bool hitsPicture(QPointF position) const;
    void startLoading();
    void layoutControls();

    PictureAddress m_address;
    ImageLoader *m_images;
    std::function<void()> m_onClose;
    QImage m_picture;
    std::optional<QSize> m_pictureSize;
    double m_scale = 1.0;
    double m_angle = 0.0;
    QPointF m_offset;

    QVariantAnimation *m_animation = nullptr;
    Action m_action = Action::scale;
    double m_scaleFrom = 1, m_scaleTo = 1, m_angleFrom = 0, m_angleTo = 0;
    QPointF m_offsetFrom, m_offsetTo;

    bool m_dragging = false;
    bool m_pressedOnEmpty = false;
    QPointF m_lastPosition;

    QWidget *m_toolbar = nullptr;
    QToolButton *m_closeButton = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
