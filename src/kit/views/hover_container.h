#pragma once

#include <QImage>
#include <QWidget>

class QVariantAnimation;

namespace kivo {

// A frosted layer under the pointer: over 200 ms the backdrop behind it blurs up to radius 10 and a
// white wash rises to 10 %; leaving runs back from wherever the fade stands. Takes its child's size.
class HoverContainer : public QWidget {
    Q_OBJECT
public:
    explicit HoverContainer(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    QVariantAnimation *controller() const { return m_controller; }
    qreal blurRadius() const;
    qreal overlayOpacity() const;

    static constexpr int kDurationMs = 200;
    static constexpr qreal kMaxBlur = 10;
    static constexpr qreal kMaxOpacity = 0.1;

    QSize sizeHint() const override;

    // A blur of both radii `radius` over the image (three box passes), the edges clamped.
    static QImage blurred(const QImage &image, int radius);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void run(bool forward);
    void grabBackdrop();

    QWidget *m_child;
    QVariantAnimation *m_controller;
    qreal m_progress = 0; // the eased value of the controller, 0..1
    QImage m_backdrop;
    QImage m_blurred;
    int m_blurredRadius = -1;
};

} // namespace kivo
