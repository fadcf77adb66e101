#include "images/image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

namespace kivo {

// One download in flight; later requests for the same picture wait for its signal.
class ImageLoaderPending : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::shared_ptr<ImageLoader::Entry> result;
    int waiters = 0;
signals:
    void finished();
};

namespace {
constexpr int kCacheKiB = 64 * 1024;
constexpr int kMaxRedirects = 5;
// Qt's own default for QImageReader::allocationLimit(), for when an application turned it off.
constexpr int kDefaultAllocationLimitMiB = 128;

bool looksLikeSvg(const QByteArray &data) {
    const QByteArray head = data.left(1024).trimmed().toLower();
    return head.startsWith("<svg") || (head.startsWith("<?xml") && head.contains("<svg")) ||
           (head.startsWith("<!--") && head.contains("<svg"));
}

bool isUncPath(const QString &path) {
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}
} // namespace

ImageLoader::ImageLoader(QObject *parent) : QObject(parent), m_cache(kCacheKiB) {
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ImageLoader::~ImageLoader() = default;

bool ImageLoader::isAllowedRemote(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool ImageLoader::isSvgAddress(const QUrl &url) { return url.path().toLower().endsWith(QLatin1String(".svg")); }

QString ImageLoader::keyFor(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

void ImageLoader::clearCache() { m_cache.clear(); }

void ImageLoader::store(const QString &key, const std::shared_ptr<Entry> &entry) {
    const qint64 bytes = entry->svgData.isEmpty() ? entry->image.sizeInBytes() : entry->svgData.size();
    m_cache.insert(key, new std::shared_ptr<Entry>(entry), static_cast<int>(bytes / 1024 + 1));
}

std::optional<QImage> ImageLoader::cached(const QUrl &url, QSize svgSize) const {
    const auto *entry = m_cache.object(keyFor(url));
    if (!entry)
        return std::nullopt;
    return render(**entry, svgSize);
}

QCoro::Task<QImage> ImageLoader::load(QUrl url, QSize svgSize) {
    const bool resource =
        url.scheme() == QLatin1String("qrc") || (url.scheme().isEmpty() && url.path().startsWith(QLatin1String(":/")));
    if (!resource && !isAllowedRemote(url))
        co_return QImage();
    auto finding = entryFor(keyFor(url), url);
    const auto entry = co_await finding;
    co_return entry ? render(*entry, svgSize) : QImage();
}

QCoro::Task<QImage> ImageLoader::loadLocalFile(QString path, QSize svgSize) {
    if (path.isEmpty() || isUncPath(path))
        co_return QImage();
    const QUrl url = QUrl::fromLocalFile(path);
    auto finding = entryFor(keyFor(url), url);
    const auto entry = co_await finding;
    co_return entry ? render(*entry, svgSize) : QImage();
}

void ImageLoader::fetch(const QUrl &url, QSize svgSize, QObject *context, std::function<void(const QImage &)> done) {
    QCoro::connect(load(url, svgSize), context, [done = std::move(done)](const QImage &image) { done(image); });
}

QCoro::Task<std::shared_ptr<ImageLoader::Entry>> ImageLoader::entryFor(QString key, QUrl url) {
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the cache entry.
    if (auto *hit = m_cache.object(key)) {
        std::shared_ptr<Entry> copy = *hit;
        co_return copy;
    }
    if (QPointer<ImageLoaderPending> pending = m_pending.value(key)) {
        // The waiter's resumption is queued on the pending object; the object stays until the last
        // waiter has resumed, since a nested loop may run deferred deletes before queued calls.
        ++pending->waiters;
        auto finished = qCoro(pending.get(), &ImageLoaderPending::finished);
        co_await finished;
        std::shared_ptr<Entry> result = pending ? pending->result : nullptr;
        if (pending && --pending->waiters == 0)
            pending->deleteLater();
        co_return result;
    }

    QPointer<ImageLoaderPending> pending = new ImageLoaderPending(this);
    m_pending.insert(key, pending);
    QByteArray data;
    if (url.isLocalFile() || url.scheme() == QLatin1String("qrc") || url.path().startsWith(QLatin1String(":/"))) {
        QFile file(url.isLocalFile() ? url.toLocalFile()
                                     : QLatin1Char(':') + url.path().mid(url.path().startsWith(QLatin1Char(':'))));
        if (file.size() <= m_maxBytes && file.open(QIODevice::ReadOnly))
            data = file.readAll();
    } else {
        auto downloading = download(url);
        data = co_await downloading;
    }
    std::shared_ptr<Entry> entry = data.isEmpty() ? nullptr : decode(data, isSvgAddress(url));
    if (entry)
        store(key, entry);
    m_pending.remove(key);
    if (pending) {
        pending->result = entry;
        emit pending->finished();
        if (pending->waiters == 0)
            pending->deleteLater();
    }
    co_return entry;
}

QCoro::Task<QByteArray> ImageLoader::download(QUrl url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QPointer<QNetworkReply> reply = m_network.get(request);
    const qint64 maxBytes = m_maxBytes;
    // Oversized pictures are abandoned as soon as their size shows.
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [this, reply, url, maxBytes](qint64 received, qint64 total) {
                if (received > maxBytes || total > maxBytes) {
                    reply->abort();
                    return;
                }
                emit downloadProgress(url, received, total > 0 ? total : -1);
            });
    co_await reply.get();
    if (!reply)
        co_return QByteArray();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 300 || !isAllowedRemote(reply->url()))
        co_return QByteArray();
    co_return reply->readAll();
}

std::shared_ptr<ImageLoader::Entry> ImageLoader::decode(const QByteArray &data, bool svgHint) {
    auto entry = std::make_shared<Entry>();
    if (svgHint || looksLikeSvg(data)) {
        QSvgRenderer renderer(data);
        if (renderer.isValid()) {
            entry->svgData = data;
            return entry;
        }
        if (svgHint && looksLikeSvg(data))
            return nullptr;
    }
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    entry->image = reader.read();
    return entry->image.isNull() ? nullptr : entry;
}

QImage ImageLoader::render(const Entry &entry, QSize svgSize) {
    if (entry.svgData.isEmpty())
        return entry.image;
    QSvgRenderer renderer(entry.svgData);
    QSize size = svgSize.isEmpty() ? renderer.defaultSize() : svgSize;
    if (size.isEmpty())
        return QImage();
    // A document's own size is its sender's word: a few bytes may claim gigapixels, drawn here on the UI thread.
    // It is drawn no larger than Qt decodes a bitmap (its allocation limit), in its own proportions.
    const qint64 limitBytes =
        qint64(QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit() : kDefaultAllocationLimitMiB) *
        1024 * 1024;
    const qint64 maxPixels = limitBytes / 4;
    const qint64 pixels = qint64(size.width()) * size.height();
    if (svgSize.isEmpty() && pixels > maxPixels) {
        const double scale = std::sqrt(double(maxPixels) / double(pixels));
        size = QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace kivo

#include "image_loader.moc"
