#pragma once

#include "images/shown_picture.h"

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace kivo {

class ImageLoader;

// The room's game picture behind its page, under a wash of the background colour.
class RoomBackdrop {
public:
    explicit RoomBackdrop(ImageLoader &images) : m_images(images) {}

    // The picture at this address, loaded only over http(s) at the page's size; `page` repaints when it arrives.
    void show(const QString &address, QWidget *page);
    // The page changed size: the picture is asked again at it, the former one shown meanwhile.
    void resize(QSize size) { m_shown.resize(size); }
    void paint(QPainter &painter, const QRect &rect) const;

private:
    ImageLoader &m_images;
    QImage m_image;
    QString m_address;
    ShownPicture m_shown;
};

} // namespace kivo
