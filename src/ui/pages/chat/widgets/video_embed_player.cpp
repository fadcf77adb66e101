#include "pages/chat/widgets/video_embed_player.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/picture_placeholder_colors.h"
#include "theme/tokens/type_scale.h"
#include "utils/delta/picture_address.h"

#include <QAbstractTextDocumentLayout>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QPluginLoader>
#include <QTextDocument>
#include <QVideoFrame>
#include <QVideoSink>

namespace kivo {

namespace {
constexpr qreal kVideoCornerRadius = 4;
constexpr qreal kVideoPlayIconSize = 48;
constexpr qreal kVideoFailureIconSize = 36;
constexpr qreal kVideoControlIconSize = 20;
constexpr qreal kVideoTrackHeight = 3;
constexpr qreal kVideoBarPadding = 8;

// Qt ends the process when a player is made on a machine without a media backend: first look for one that loads,
// where and as Qt's own loader would (the plugin folders' "multimedia", the backend QT_MEDIA_BACKEND names).
bool mediaBackendLoads() {
    static const bool loads = [] {
        const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
        for (const QString &root : QCoreApplication::libraryPaths()) {
            const QDir folder(root + QStringLiteral("/multimedia"));
            for (const QString &name : folder.entryList(QDir::Files)) {
                const QString path = folder.filePath(name);
                if (!QLibrary::isLibrary(path))
                    continue;
                QPluginLoader plugin(path);
                const QJsonArray keys = plugin.metaData()
                                            .value(QStringLiteral("MetaData"))
                                            .toObject()
                                            .value(QStringLiteral("Keys"))
                                            .toArray();
                if ((wanted.isEmpty() || keys.contains(wanted)) && plugin.load())
                    return true;
            }
        }
        return false;
    }();
    return loads;
}
} // namespace

struct VideoEmbedPlayer::Video {
    QMediaPlayer *player = nullptr;
    bool failed = false;
    QVideoFrame frame;
    QRectF rect; // where it was last drawn
};

struct VideoEmbedPlayer::Videos : QHash<QString, Video> {};

VideoEmbedPlayer::VideoEmbedPlayer(QTextDocument *document, int width, bool allowLocalFiles, QObject *parent)
    : QObject(parent), m_document(document), m_width(width), m_allowLocalFiles(allowLocalFiles),
      m_videos(std::make_unique<Videos>()) {}

VideoEmbedPlayer::~VideoEmbedPlayer() = default;

VideoEmbedFactory VideoEmbedPlayer::factory(int width, bool allowLocalFiles) {
    return [width, allowLocalFiles](QTextDocument *document, QObject *parent) -> VideoEmbedHandler * {
        return new VideoEmbedPlayer(document, width, allowLocalFiles, parent);
    };
}

VideoEmbedPlayer::Video &VideoEmbedPlayer::entry(const QString &address) {
    auto it = m_videos->find(address);
    if (it == m_videos->end()) {
        // An address no player may be given fails at once: there is nothing to press play for.
        it = m_videos->insert(address, Video{});
        it->failed = PictureAddress::resolve(address, m_allowLocalFiles).isRefused();
    }
    return *it;
}

VideoEmbedPlayer::State VideoEmbedPlayer::state(const QString &address) const {
    const auto it = m_videos->constFind(address);
    if (it == m_videos->cend())
        return PictureAddress::resolve(address, m_allowLocalFiles).isRefused() ? State::failed : State::idle;
    if (it->failed)
        return State::failed;
    if (!it->player)
        return State::idle;
    if (it->player->playbackState() == QMediaPlayer::PlayingState)
        return it->frame.isValid() ? State::playing : State::loading;
    if (it->player->mediaStatus() == QMediaPlayer::EndOfMedia)
        return State::ended;
    return State::paused;
}

bool VideoEmbedPlayer::hasFrame(const QString &address) const {
    const auto it = m_videos->constFind(address);
    return it != m_videos->cend() && it->frame.isValid();
}

qreal VideoEmbedPlayer::progress(const QString &address) const {
    const auto it = m_videos->constFind(address);
    if (it == m_videos->cend() || !it->player || it->player->duration() <= 0)
        return 0;
    return qBound(0.0, qreal(it->player->position()) / qreal(it->player->duration()), 1.0);
}

QSizeF VideoEmbedPlayer::intrinsicSize(const QString &address) {
    entry(address);
    // The video's own shape is unknown until it is played: a wide box, the frames fitted inside.
    return {qreal(m_width), qRound(m_width * 9.0 / 16.0) * 1.0};
}

void VideoEmbedPlayer::draw(QPainter &painter, const QRectF &rect, const QString &address) {
    Video &video = entry(address);
    video.rect = rect;
    const PicturePlaceholderColors &placeholder = tokens::picturePlaceholder();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect, kVideoCornerRadius, kVideoCornerRadius);
    painter.setClipPath(box, Qt::IntersectClip);

    if (video.failed) {
        painter.fillPath(box, placeholder.fill);
        const QFont font = [&] {
            QFont f = painter.font();
            f.setPixelSize(tokens::type().caption);
            return f;
        }();
        const qreal textHeight = QFontMetricsF(font).height();
        const qreal top = rect.top() + (rect.height() - kVideoFailureIconSize - 8 - textHeight) / 2;
        IconFont::paint(
            painter,
            QRectF(rect.center().x() - kVideoFailureIconSize / 2, top, kVideoFailureIconSize, kVideoFailureIconSize),
            QStringLiteral("videocam_off"), placeholder.icon);
        painter.setFont(font);
        painter.setPen(placeholder.text);
        painter.drawText(QRectF(rect.left(), top + kVideoFailureIconSize + 8, rect.width(), textHeight),
                         Qt::AlignCenter, QStringLiteral("视频加载失败"));
        painter.restore();
        return;
    }

    if (video.frame.isValid()) {
        painter.fillPath(box, ThemeHelper::shadeColor(1));
        const QImage image = video.frame.toImage();
        if (!image.isNull()) {
            const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            const QRectF target(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, image);
        }
    } else {
        painter.fillPath(box, placeholder.fill);
    }

    if (!video.player) {
        const QRectF icon(rect.center() - QPointF(kVideoPlayIconSize / 2, kVideoPlayIconSize / 2),
                          QSizeF(kVideoPlayIconSize, kVideoPlayIconSize));
        IconFont::paint(painter, icon, QStringLiteral("play_circle"), placeholder.icon);
        painter.restore();
        return;
    }

    // The control bar: play/pause, then the progress over the rest of the width.
    const QRectF bar(rect.left(), rect.bottom() - kBarHeight, rect.width(), kBarHeight);
    painter.fillRect(bar, ThemeHelper::shadeColor(0.5));
    const bool playing = video.player->playbackState() == QMediaPlayer::PlayingState;
    const QRectF control(bar.left() + kVideoBarPadding / 2, bar.center().y() - kVideoControlIconSize / 2,
                         kVideoControlIconSize, kVideoControlIconSize);
    IconFont::paint(painter, control, playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"),
                    ThemeHelper::onPictureTextColor());
    const QRectF track(control.right() + kVideoBarPadding, bar.center().y() - kVideoTrackHeight / 2,
                       bar.right() - kVideoBarPadding - control.right() - kVideoBarPadding, kVideoTrackHeight);
    QColor trackColor = ThemeHelper::onPictureTextColor();
    trackColor.setAlphaF(0.35f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, kVideoTrackHeight / 2, kVideoTrackHeight / 2);
    if (video.player->duration() > 0) {
        const qreal share = progress(address);
        painter.setBrush(ThemeHelper::primaryColor());
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * share, track.height())),
                                kVideoTrackHeight / 2, kVideoTrackHeight / 2);
    }
    painter.restore();
}

void VideoEmbedPlayer::click(const QString &address, const QRectF &, QPointF) {
    Video &video = entry(address);
    if (video.failed)
        return;
    if (!video.player) {
        start(address);
        return;
    }
    QMediaPlayer *player = video.player;
    if (player->playbackState() == QMediaPlayer::PlayingState) {
        player->pause();
    } else {
        // Played to its end, the player neither seeks nor plays again from there: it loads the video anew.
        if (player->mediaStatus() == QMediaPlayer::EndOfMedia) {
            const QUrl source = player->source();
            player->setSource(QUrl());
            player->setSource(source);
        }
        player->play();
    }
    repaint(address);
}

void VideoEmbedPlayer::start(const QString &address) {
    const PictureAddress source = PictureAddress::resolve(address, m_allowLocalFiles);
    if (source.isRefused()) {
        fail(address);
        return;
    }
    // Without a media backend on the machine nothing can play: the failure box says so.
    if (!mediaBackendLoads()) {
        fail(address);
        return;
    }
    auto *player = new QMediaPlayer(this);
    if (!player->isAvailable()) {
        delete player;
        fail(address);
        return;
    }
    (*m_videos)[address].player = player;
    auto *sink = new QVideoSink(player);
    player->setVideoSink(sink);
    player->setAudioOutput(new QAudioOutput(player));
    // Frames are converted only when drawn: a video scrolled out of sight costs no conversion.
    connect(sink, &QVideoSink::videoFrameChanged, this, [this, address](const QVideoFrame &frame) {
        const auto it = m_videos->find(address);
        if (it == m_videos->end() || it->failed)
            return;
        it->frame = frame;
        repaint(address);
    });
    connect(player, &QMediaPlayer::errorOccurred, this, [this, address] { fail(address); });
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, address](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            fail(address);
        else
            repaint(address);
    });
    connect(player, &QMediaPlayer::playbackStateChanged, this, [this, address] { repaint(address); });
    connect(player, &QMediaPlayer::positionChanged, this, [this, address] { repaint(address); });
    connect(player, &QMediaPlayer::durationChanged, this, [this, address] { repaint(address); });
    player->setSource(source.isNetwork() ? source.url : QUrl::fromLocalFile(source.localPath));
    player->play();
    repaint(address);
}

void VideoEmbedPlayer::fail(const QString &address) {
    Video &video = entry(address);
    video.failed = true;
    video.frame = QVideoFrame();
    // Called from the player's own signals: it goes once they have returned, and says nothing more.
    if (QMediaPlayer *player = std::exchange(video.player, nullptr)) {
        disconnect(player, nullptr, this, nullptr);
        disconnect(player->videoSink(), nullptr, this, nullptr);
        player->deleteLater();
    }
    repaint(address);
}

void VideoEmbedPlayer::repaint(const QString &address) {
    const auto it = m_videos->constFind(address);
    if (!m_document || it == m_videos->cend() || it->rect.isEmpty())
        return;
    emit m_document->documentLayout()->update(it->rect);
}

} // namespace kivo
