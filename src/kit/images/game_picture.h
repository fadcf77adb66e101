#pragma once

#include "images/shown_picture.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;
class QRectF;
class QWidget;

namespace kivo {

class ImageLoader;

// A game picture named by the server, drawn cropped to cover its box; while it loads, or when it cannot
// be loaded, the box shows a fill with a broken-picture icon instead.
class GamePicture {
public:
    enum class State { loading, loaded, failed };

    // Starts loading `url` to cover `box` (the logical size it is painted at in `owner`, which repaints when it
    // arrives); nothing is asked while the box is empty.
    void load(ImageLoader &images, const QString &url, QSize box, QWidget *owner);
    // The box the picture is painted at changed: it is asked again at that size, the former one shown meanwhile.
    void resize(QSize box) { m_shown.resize(box); }

    State state() const { return m_data->state; }
    const QString &url() const { return m_data->url; }

    // The picture, or the fill (with the icon once it failed), clipped to a rounded box.
    void paint(QPainter &painter, const QRectF &box, qreal radius, const QColor &fill, const QColor &icon) const;

private:
    struct Data {
        QString url;
        QImage image;
        State state = State::loading;
    };
    // Shared with the pending load, which finds it gone when the picture was dropped or moved away.
    std::shared_ptr<Data> m_data = std::make_shared<Data>();
    ShownPicture m_shown;
};

} // namespace kivo
