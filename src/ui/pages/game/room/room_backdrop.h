#pragma once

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

    // The picture at this address, loaded only over http(s); `page` repaints when it arrives.
    void show(const QString &address, QWidget *page);
    void paint(QPainter &painter, const QRect &rect) const;

private:
    ImageLoader &m_images;
    QImage m_image;
    QString m_address;
};

} // namespace kivo
