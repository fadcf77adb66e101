#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ImageLoaderPending;

// The one loader of pictures named by the server or by other users. Remote pictures load only
// over http(s); bitmaps and SVG documents are kept in a shared memory cache, and a picture that
// several views ask for at once is downloaded once. A download is bounded in bytes as they arrive and in
// time; an address whose download failed is not asked again until a back-off has passed. Pictures from the
// network are decoded and drawn off the UI thread, and what was drawn at a size is kept for the next view of
// that size. A bitmap too large to keep decoded is kept as its downloaded bytes and decoded at the size asked.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    explicit ImageLoader(QObject *parent = nullptr);
    ~ImageLoader() override;

    // The picture at the address, SVG documents rendered at `svgSize` (device pixels; their own
    // size when empty). A null image when the address is refused or the picture cannot be loaded.
    // Besides http(s), the application's own resources (":/..." or "qrc:") are accepted.
    QCoro::Task<QImage> load(QUrl url, QSize svgSize = {});

    // The picture covering `shown` (device pixels), centred and cropped to exactly that size, bitmap or SVG
    // alike: nothing larger than the box is drawn. A null image as for load(), or when `shown` is empty.
    QCoro::Task<QImage> loadShown(QUrl url, QSize shown);

    // The whole picture in its own proportions, no larger than `box` (device pixels): a larger one is decoded or
    // drawn scaled down to fit, a smaller one comes at its own size. A null image as for loadShown().
    QCoro::Task<QImage> loadWithin(QUrl url, QSize box);

    // A picture of the user's own pending content on the local disk (never a UNC path).
    QCoro::Task<QImage> loadLocalFile(QString path, QSize svgSize = {});

    // The cached picture, without loading or drawing; nothing when it is not in the cache as asked (a bitmap
    // kept decoded, an SVG document already drawn at `svgSize`).
    std::optional<QImage> cached(const QUrl &url, QSize svgSize = {}) const;

    // Starts a load and calls `done` with the result unless `context` is gone by then.
    void fetch(const QUrl &url, QSize svgSize, QObject *context, std::function<void(const QImage &)> done);
    void fetchShown(const QUrl &url, QSize shown, QObject *context, std::function<void(const QImage &)> done);
    void fetchWithin(const QUrl &url, QSize box, QObject *context, std::function<void(const QImage &)> done);

    static bool isAllowedRemote(const QUrl &url);
    static bool isSvgAddress(const QUrl &url);

    // How long a download may go without a byte, and how long it may take in all.
    void setTransferTimeoutMs(int ms) { m_timeoutMs = ms; }
    void setTotalTimeoutMs(int ms) { m_totalTimeoutMs = ms; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // The clock of the failure back-off, in milliseconds; a monotonic clock unless set.
    void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }
    void clearCache();

    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr int kDefaultTotalTimeoutMs = 120000;
    static constexpr qint64 kDefaultMaxBytes = 20 * 1024 * 1024;
    static constexpr qint64 kDefaultFailureBackoffMs = 60000;
    // What Qt may hold of a reply's body before the loader takes it.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

signals:
    // A download's progress, by the address it was asked for; `total` is -1 when the server gives no size.
    void downloadProgress(const QUrl &url, qint64 received, qint64 total);
    // A picture handed to a caller, by the address it was asked for, at its size in pixels.
    void delivered(const QUrl &url, QSize size);

public:
    struct Entry {
        QImage image;        // a decoded bitmap
        QByteArray svgData;  // or an SVG document, rendered per size
        QByteArray encoded;  // or a bitmap too large to keep decoded, decoded per size
        bool remote = false; // from the network: decoded and drawn off the UI thread
    };
    // How a view gets a picture at a size: its own (SVG documents at the size), covering a box, or within one.
    enum class Fit { own, cover, within };
    // A downloaded picture as the cache keeps it (nothing when it is none), and as a view gets it at a size.
    static std::shared_ptr<Entry> decode(const QByteArray &data, bool svgHint);
    static QImage render(const Entry &entry, QSize svgSize);
    static QImage cover(const Entry &entry, QSize box);
    static QImage within(const Entry &entry, QSize box);

private:
    QCoro::Task<QImage> picture(QUrl url, QSize size, Fit fit);
    QCoro::Task<QImage> draw(QString key, std::shared_ptr<Entry> entry, QSize size, Fit fit);
    QCoro::Task<std::shared_ptr<Entry>> entryFor(QString key, QUrl url);
    QCoro::Task<QByteArray> download(QUrl url);
    static QImage drawn(const Entry &entry, QSize size, Fit fit);
    static QString keyFor(const QUrl &url);
    static QString drawnKeyFor(const QString &key, QSize size, Fit fit);
    void store(const QString &key, const std::shared_ptr<Entry> &entry);
    bool failedLately(const QString &key) const;
    void rememberFailure(const QString &key);

    QNetworkAccessManager m_network;
    // Decoding and drawing run here, not in the application's shared pool: Qt's painting on the UI thread waits
    // for that pool's threads, and a picture may take seconds.
    QThreadPool m_work;
    QCache<QString, std::shared_ptr<Entry>> m_cache;
    QCache<QString, QImage> m_drawn; // pictures drawn at a size, by entry key and size
    QHash<QString, QPointer<ImageLoaderPending>> m_pending;
    QHash<QString, qint64> m_failedAt;
    std::function<qint64()> m_now;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_totalTimeoutMs = kDefaultTotalTimeoutMs;
    qint64 m_maxBytes = kDefaultMaxBytes;
};

} // namespace kivo
