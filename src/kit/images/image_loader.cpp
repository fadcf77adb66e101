#include "images/image_loader.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFuture>
#include <QImageIOHandler>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPromise>
#include <QSvgRenderer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include <qcoro/qcorofuture.h>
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
constexpr int kDrawnCacheKiB = 16 * 1024;
constexpr int kMaxRedirects = 5;
// Qt's own default for QImageReader::allocationLimit(), for when an application turned it off.
constexpr int kDefaultAllocationLimitMiB = 128;
// Failed addresses remembered at most; older ones go first when there are more.
constexpr qsizetype kMaxRememberedFailures = 1024;

// The most pixels a picture is decoded or drawn at by its own word: what Qt allows a decoded bitmap.
qint64 pixelBudget() {
    const int limitMiB =
        QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit() : kDefaultAllocationLimitMiB;
    return qint64(limitMiB) * 1024 * 1024 / 4;
}

template <typename T, typename Work> QFuture<T> offUiThread(QThreadPool &pool, Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// A bitmap whose decoded pixels the cache would refuse: kept as its bytes instead.
bool tooLargeToKeepDecoded(QSize size) { return qint64(size.width()) * size.height() * 4 / 1024 + 1 > kCacheKiB; }

// A bitmap kept as its bytes, decoded whole or, for a view, at the least size that still covers `box` (or, not
// covering, the largest that fits within it).
QImage decodeBitmap(const QByteArray &data, QSize box, bool covering = true) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || qint64(declared.width()) * declared.height() > pixelBudget())
        return QImage();
    if (!box.isEmpty()) {
        // The reader scales before it turns the picture upright.
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            box.transpose();
        const double scale = std::max(double(box.width()) / declared.width(), double(box.height()) / declared.height());
        if (!covering) {
            if (declared.width() > box.width() || declared.height() > box.height())
                reader.setScaledSize(declared.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        } else if (scale < 1) {
            reader.setScaledSize(QSize(std::clamp(int(std::ceil(declared.width() * scale)), 1, declared.width()),
                                       std::clamp(int(std::ceil(declared.height() * scale)), 1, declared.height())));
        }
    }
    return reader.read();
}

bool looksLikeSvg(const QByteArray &data) {
    const QByteArray head = data.left(1024).trimmed().toLower();
    return head.startsWith("<svg") || (head.startsWith("<?xml") && head.contains("<svg")) ||
           (head.startsWith("<!--") && head.contains("<svg"));
}

bool isUncPath(const QString &path) {
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}
} // namespace

ImageLoader::ImageLoader(QObject *parent)
    : QObject(parent), m_cache(kCacheKiB), m_drawn(kDrawnCacheKiB),
      m_now([] { return QDeadlineTimer::current().deadline(); }) {
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // Cores are left for painting and for the rest of the client.
    m_work.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
}

ImageLoader::~ImageLoader() = default;

bool ImageLoader::isAllowedRemote(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool ImageLoader::isSvgAddress(const QUrl &url) { return url.path().toLower().endsWith(QLatin1String(".svg")); }

QString ImageLoader::keyFor(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

QString ImageLoader::drawnKeyFor(const QString &key, QSize size, Fit fit) {
    const QString kind = fit == Fit::cover    ? QStringLiteral("cover ")
                         : fit == Fit::within ? QStringLiteral("within ")
                                              : QStringLiteral("own ");
    return kind + key + QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
}

void ImageLoader::clearCache() {
    m_cache.clear();
    m_drawn.clear();
}

bool ImageLoader::failedLately(const QString &key) const {
    const auto failed = m_failedAt.constFind(key);
    return failed != m_failedAt.constEnd() && m_now() - *failed < kDefaultFailureBackoffMs;
}

void ImageLoader::rememberFailure(const QString &key) {
    const qint64 now = m_now();
    if (m_failedAt.size() >= kMaxRememberedFailures) {
        m_failedAt.removeIf([now](const auto &failed) { return now - failed.value() >= kDefaultFailureBackoffMs; });
        if (m_failedAt.size() >= kMaxRememberedFailures)
            m_failedAt.clear();
    }
    m_failedAt.insert(key, now);
}

void ImageLoader::store(const QString &key, const std::shared_ptr<Entry> &entry) {
    const qint64 bytes = !entry->svgData.isEmpty()   ? entry->svgData.size()
                         : !entry->encoded.isEmpty() ? entry->encoded.size()
                                                     : entry->image.sizeInBytes();
    m_cache.insert(key, new std::shared_ptr<Entry>(entry), static_cast<int>(bytes / 1024 + 1));
}

std::optional<QImage> ImageLoader::cached(const QUrl &url, QSize svgSize) const {
    // Never drawn here: a document of a few bytes may take seconds to draw.
    const QString key = keyFor(url);
    const auto *entry = m_cache.object(key);
    if (!entry)
        return std::nullopt;
    if (!(*entry)->image.isNull())
        return (*entry)->image;
    if (const QImage *drawn =
            (*entry)->svgData.isEmpty() ? nullptr : m_drawn.object(drawnKeyFor(key, svgSize, Fit::own)))
        return *drawn;
    return std::nullopt;
}

QCoro::Task<QImage> ImageLoader::load(QUrl url, QSize svgSize) {
    auto loading = picture(url, svgSize, Fit::own);
    co_return co_await loading;
}

QCoro::Task<QImage> ImageLoader::loadShown(QUrl url, QSize shown) {
    if (shown.isEmpty())
        co_return QImage();
    auto loading = picture(url, shown, Fit::cover);
    co_return co_await loading;
}

QCoro::Task<QImage> ImageLoader::loadWithin(QUrl url, QSize box) {
    if (box.isEmpty())
        co_return QImage();
    auto loading = picture(url, box, Fit::within);
    co_return co_await loading;
}

QCoro::Task<QImage> ImageLoader::picture(QUrl url, QSize size, Fit fit) {
    const bool resource =
        url.scheme() == QLatin1String("qrc") || (url.scheme().isEmpty() && url.path().startsWith(QLatin1String(":/")));
    if (!resource && !isAllowedRemote(url))
        co_return QImage();
    QPointer<ImageLoader> self(this);
    const QString key = keyFor(url);
    QImage image;
    if (const QImage *hit = m_drawn.object(drawnKeyFor(key, size, fit))) {
        // Handed to a view of this size before: neither the picture nor a drawing is needed.
        image = *hit;
    } else {
        auto finding = entryFor(key, url);
        const auto entry = co_await finding;
        if (!self || !entry)
            co_return QImage();
        auto drawing = draw(key, entry, size, fit);
        image = co_await drawing;
    }
    if (self && !image.isNull())
        emit self->delivered(url, image.size());
    co_return image;
}

QCoro::Task<QImage> ImageLoader::loadLocalFile(QString path, QSize svgSize) {
    if (path.isEmpty() || isUncPath(path))
        co_return QImage();
    const QUrl url = QUrl::fromLocalFile(path);
    QPointer<ImageLoader> self(this);
    const QString key = keyFor(url);
    auto finding = entryFor(key, url);
    const auto entry = co_await finding;
    if (!self || !entry)
        co_return QImage();
    auto drawing = draw(key, entry, svgSize, Fit::own);
    co_return co_await drawing;
}

void ImageLoader::fetch(const QUrl &url, QSize svgSize, QObject *context, std::function<void(const QImage &)> done) {
    QCoro::connect(load(url, svgSize), context, [done = std::move(done)](const QImage &image) { done(image); });
}

void ImageLoader::fetchShown(const QUrl &url, QSize shown, QObject *context, std::function<void(const QImage &)> done) {
    QCoro::connect(loadShown(url, shown), context, [done = std::move(done)](const QImage &image) { done(image); });
}

void ImageLoader::fetchWithin(const QUrl &url, QSize box, QObject *context, std::function<void(const QImage &)> done) {
    QCoro::connect(loadWithin(url, box), context, [done = std::move(done)](const QImage &image) { done(image); });
}

QImage ImageLoader::drawn(const Entry &entry, QSize size, Fit fit) {
    switch (fit) {
    case Fit::cover:
        return cover(entry, size);
    case Fit::within:
        return within(entry, size);
    case Fit::own:
        break;
    }
    return render(entry, size);
}

QCoro::Task<QImage> ImageLoader::draw(QString key, std::shared_ptr<Entry> entry, QSize size, Fit fit) {
    const bool ownSize =
        !entry->image.isNull() && (fit == Fit::own || (fit == Fit::within && entry->image.width() <= size.width() &&
                                                       entry->image.height() <= size.height()));
    if (ownSize) {
        QImage own = entry->image;
        co_return own;
    }
    const QString drawnKey = drawnKeyFor(key, size, fit);
    if (const QImage *hit = m_drawn.object(drawnKey)) {
        QImage copy = *hit;
        co_return copy;
    }
    QImage image;
    if (!entry->remote) {
        // The client's own pictures and the user's own files, drawn where they are asked for as ever.
        image = drawn(*entry, size, fit);
    } else {
        QPointer<ImageLoader> self(this);
        auto drawing = offUiThread<QImage>(m_work, [entry, size, fit] { return drawn(*entry, size, fit); });
        image = co_await drawing;
        if (!self)
            co_return image;
    }
    if (image.isNull() && !entry->encoded.isEmpty()) {
        // Its header held, its pixels did not: the address fails as any undecodable picture does.
        if (const auto *kept = m_cache.object(key); kept && *kept == entry)
            m_cache.remove(key);
        if (entry->remote)
            rememberFailure(key);
    }
    if (!image.isNull())
        m_drawn.insert(drawnKey, new QImage(image), int(image.sizeInBytes() / 1024 + 1));
    co_return image;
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

    const bool remote =
        !(url.isLocalFile() || url.scheme() == QLatin1String("qrc") || url.path().startsWith(QLatin1String(":/")));
    // A picture that just failed is not asked again at once: a server answering it endlessly gets one try a while.
    if (remote && failedLately(key))
        co_return std::shared_ptr<Entry>();

    QPointer<ImageLoader> self(this);
    QPointer<ImageLoaderPending> pending = new ImageLoaderPending(this);
    m_pending.insert(key, pending);
    std::shared_ptr<Entry> entry;
    if (!remote) {
        QFile file(url.isLocalFile() ? url.toLocalFile()
                                     : QLatin1Char(':') + url.path().mid(url.path().startsWith(QLatin1Char(':'))));
        if (file.size() <= m_maxBytes && file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            entry = data.isEmpty() ? nullptr : decode(data, isSvgAddress(url));
        }
    } else {
        auto downloading = download(url);
        const QByteArray data = co_await downloading;
        if (!data.isEmpty() && self) {
            const bool svgHint = isSvgAddress(url);
            auto decoding =
                offUiThread<std::shared_ptr<Entry>>(m_work, [data, svgHint] { return decode(data, svgHint); });
            entry = co_await decoding;
        }
        if (entry)
            entry->remote = true;
    }
    if (!self)
        co_return entry;
    if (entry)
        store(key, entry);
    else if (remote)
        rememberFailure(key);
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
    // Qt holds no more than this unread; the body is taken as it arrives and counted here, whatever the headers
    // say, so a body that never ends is cut at the bound.
    reply->setReadBufferSize(kReadBufferBytes);
    const qint64 maxBytes = m_maxBytes;
    auto body = std::make_shared<QByteArray>();
    auto overrun = std::make_shared<bool>(false);
    auto take = [reply, body, overrun, maxBytes] {
        while (reply && !*overrun && reply->bytesAvailable() > 0) {
            const QByteArray part = reply->read(std::min(reply->bytesAvailable(), maxBytes + 1 - body->size()));
            if (part.isEmpty())
                return;
            body->append(part);
            if (body->size() > maxBytes) {
                *overrun = true;
                reply->abort();
            }
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    // Oversized pictures are abandoned as soon as their size shows.
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [this, reply, url, maxBytes](qint64 received, qint64 total) {
                if (received > maxBytes || total > maxBytes) {
                    reply->abort();
                    return;
                }
                emit downloadProgress(url, received, total > 0 ? total : -1);
            });
    // A body that trickles in forever never trips the transfer timeout.
    QTimer::singleShot(m_totalTimeoutMs, reply, [reply] {
        if (reply)
            reply->abort();
    });
    co_await reply.get();
    if (!reply)
        co_return QByteArray();
    reply->deleteLater();
    take();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*overrun || reply->error() != QNetworkReply::NoError || status >= 300 || !isAllowedRemote(reply->url()))
        co_return QByteArray();
    QByteArray whole = std::move(*body);
    co_return whole;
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
    // A header's size claim is refused before any pixel is allocated, whatever the format's own checks.
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > pixelBudget())
        return nullptr;
    if (declared.isValid() && tooLargeToKeepDecoded(declared)) {
        // Decoded whole, the cache would refuse it and every view would download and decode it again.
        if (!reader.canRead())
            return nullptr;
        entry->encoded = data;
        return entry;
    }
    entry->image = reader.read();
    return entry->image.isNull() ? nullptr : entry;
}

QImage ImageLoader::render(const Entry &entry, QSize svgSize) {
    if (!entry.encoded.isEmpty())
        return decodeBitmap(entry.encoded, {});
    if (entry.svgData.isEmpty())
        return entry.image;
    QSvgRenderer renderer(entry.svgData);
    QSize size = svgSize.isEmpty() ? renderer.defaultSize() : svgSize;
    // A document of no extent draws nothing at any size.
    if (size.isEmpty() || renderer.defaultSize().isEmpty() || renderer.viewBoxF().isEmpty())
        return QImage();
    // A document's own size is its sender's word: a few bytes may claim gigapixels. It is drawn no larger than
    // Qt decodes a bitmap, in its own proportions.
    const qint64 maxPixels = pixelBudget();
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

QImage ImageLoader::cover(const Entry &entry, QSize box) {
    if (box.isEmpty())
        return QImage();
    if (!entry.svgData.isEmpty())
        return render(entry, box); // drawn to cover the box it is given
    const QImage scaledDown = entry.encoded.isEmpty() ? QImage() : decodeBitmap(entry.encoded, box);
    const QImage &source = entry.encoded.isEmpty() ? entry.image : scaledDown;
    if (source.isNull())
        return QImage();
    // Only the centre the box shows is scaled: a long strip costs no more than a square.
    const double scale = std::max(double(box.width()) / source.width(), double(box.height()) / source.height());
    QRect part(0, 0, std::clamp(int(std::lround(box.width() / scale)), 1, source.width()),
               std::clamp(int(std::lround(box.height() / scale)), 1, source.height()));
    part.moveCenter(source.rect().center());
    part &= source.rect();
    return source.copy(part).scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ImageLoader::within(const Entry &entry, QSize box) {
    if (box.isEmpty())
        return QImage();
    if (!entry.svgData.isEmpty()) {
        const QSize own = QSvgRenderer(entry.svgData).defaultSize();
        if (own.isEmpty())
            return QImage();
        return render(entry, own.width() <= box.width() && own.height() <= box.height()
                                 ? own
                                 : own.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    const QImage image = entry.encoded.isEmpty() ? entry.image : decodeBitmap(entry.encoded, box, false);
    if (image.isNull() || (image.width() <= box.width() && image.height() <= box.height()))
        return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace kivo

#include "image_loader.moc"
