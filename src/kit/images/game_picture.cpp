#include "images/game_picture.h"

#include "images/image_loader.h"
#include "style/icon_font.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace kivo {

void GamePicture::load(ImageLoader &images, const QString &url, QSize box, QWidget *owner) {
    Data &data = *m_data;
    if (url == data.url && data.state != State::failed) {
        m_shown.resize(box);
        return;
    }
    data.url = url;
    data.image = {};
    data.state = State::loading;
    const QUrl address(url);
    if (!ImageLoader::isAllowedRemote(address)) {
        data.state = State::failed;
        m_shown.clear();
        return;
    }
    std::weak_ptr<Data> weak = m_data;
    m_shown.show(images, address, box, owner, [weak, owner](const QImage &image) {
        const auto data = weak.lock();
        if (!data)
            return; // dropped
        data->image = image;
        data->state = image.isNull() ? State::failed : State::loaded;
        owner->update();
    });
}

void GamePicture::paint(QPainter &painter, const QRectF &box, qreal radius, const QColor &fill,
                        const QColor &icon) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    if (m_data->state == State::loaded) {
        // Cover: scale to fill the box, crop the overflow around the centre.
        const QSizeF scaled = QSizeF(m_data->image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.drawImage(target, m_data->image);
    } else {
        painter.fillRect(box, fill);
        if (m_data->state == State::failed) {
            const qreal side = qMin<qreal>(40, qMin(box.width(), box.height()) / 2);
            IconFont::paint(painter, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
                            QStringLiteral("broken_image"), icon);
        }
    }
    painter.restore();
}

} // namespace kivo
