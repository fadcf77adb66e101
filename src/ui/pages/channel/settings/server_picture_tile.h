#pragma once

#include "images/shown_picture.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace kivo {

class ImageLoader;

// A server's picture field: the picture cropped to fill (a circle or a rounded box), a camera symbol without
// one, and a veil with its caption fading in while the pointer is over it.
class ServerPictureTile : public QWidget {
public:
    ServerPictureTile(ImageLoader *images, QSize size, bool circle, const QString &caption, std::function<void()> onTap,
                      QWidget *parent);

    void setPicture(const QString &address);
    const QString &picture() const { return m_address; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fadeTo(qreal target);

    ImageLoader *m_images;
    bool m_circle;
    QString m_caption;
    std::function<void()> m_onTap;
    QString m_address;
    QImage m_image; // covering the tile, at its size
    ShownPicture m_shown;
    QVariantAnimation *m_fade = nullptr;
    qreal m_veil = 0;
};

} // namespace kivo
