#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ImageLoaderPending;

// The one loader of pictures named by the server or by other users. Remote pictures load only
// over http(s); bitmaps and SVG documents are kept in a shared memory cache, and a picture that
// several views ask for at once is downloaded once.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    explicit ImageLoader(QObject *parent = nullptr);
    ~ImageLoader() override;

    // The picture at the address, SVG documents rendered at `svgSize` (device pixels; their own
    // size when empty). A null image when the address is refused or the picture cannot be loaded.
    // Besides http(s), the application's own resources (":/..." or "qrc:") are accepted.
    QCoro::Task<QImage> load(QUrl url, QSize svgSize = {});

    // A picture of the user's own pending content on the local disk (never a UNC path).
    QCoro::Task<QImage> loadLocalFile(QString path, QSize svgSize = {});

    // The cached picture, without loading; nothing when it is not in the cache.
    std::optional<QImage> cached(const QUrl &url, QSize svgSize = {}) const;

    // Starts a load and calls `done` with the result unless `context` is gone by then.
    void fetch(const QUrl &url, QSize svgSize, QObject *context, std::function<void(const QImage &)> done);

    static bool isAllowedRemote(const QUrl &url);
    static bool isSvgAddress(const QUrl &url);

    void setTransferTimeoutMs(int ms) { m_timeoutMs = ms; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    void clearCache();

    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr qint64 kDefaultMaxBytes = 20 * 1024 * 1024;

signals:
    // A download's progress, by the address it was asked for; `total` is -1 when the server gives no size.
    void downloadProgress(const QUrl &url, qint64 received, qint64 total);

public:
    struct Entry {
        QImage image;       // a decoded bitmap
        QByteArray svgData; // or an SVG document, rendered per size
    };
    // A downloaded picture as the cache keeps it (nothing when it is none), and as a view gets it at a size.
    static std::shared_ptr<Entry> decode(const QByteArray &data, bool svgHint);
    static QImage render(const Entry &entry, QSize svgSize);

private:
    QCoro::Task<std::shared_ptr<Entry>> entryFor(QString key, QUrl url);
    QCoro::Task<QByteArray> download(QUrl url);
    static QString keyFor(const QUrl &url);
    void store(const QString &key, const std::shared_ptr<Entry> &entry);

    QNetworkAccessManager m_network;
    QCache<QString, std::shared_ptr<Entry>> m_cache;
    QHash<QString, QPointer<ImageLoaderPending>> m_pending;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxBytes = kDefaultMaxBytes;
};

} // namespace kivo
