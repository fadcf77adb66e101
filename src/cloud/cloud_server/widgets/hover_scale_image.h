#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace kivo {

// A picture fitted into a square that grows to 1.15 times its size while the pointer is over it and
// shrinks back when it leaves, each time from the scale it has reached, so nothing jumps.
class HoverScaleImage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 150;
    static constexpr qreal kHoverScale = 1.15;
    static constexpr int kAnimationMs = 200;

    explicit HoverScaleImage(const QString &path, QWidget *parent = nullptr);

    qreal scale() const { return m_scale; }
    bool isHovered() const { return m_hovered; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QString path() const { return m_path; }
    void setAnimationMs(int ms);

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(qreal scale);

    QString m_path;
    QPixmap m_picture;
    qreal m_scale = 1.0;
    bool m_hovered = false;
    QVariantAnimation *m_animation;
};

} // namespace kivo
