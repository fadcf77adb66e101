#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

class QObject;
class QPainter;
class QTextDocument;

namespace kivo {

// Draws and drives the "video" embeds of one document. The kit only lays them out and hands clicks on;
// playing them belongs to the area that links the media library.
class VideoEmbedHandler {
public:
    virtual ~VideoEmbedHandler() = default;
    virtual QSizeF intrinsicSize(const QString &address) = 0;
    virtual void draw(QPainter &painter, const QRectF &rect, const QString &address) = 0;
    // A left click at `point` (document coordinates) on the video drawn at `rect`.
    virtual void click(const QString &address, const QRectF &rect, QPointF point) = 0;
};

// Makes the handler of a document, owned by `parent`.
using VideoEmbedFactory = std::function<VideoEmbedHandler *(QTextDocument *document, QObject *parent)>;

} // namespace kivo
