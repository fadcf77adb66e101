#pragma once

#include "rich_text/video_embed_handler.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace kivo {

// The "video" embeds of one message or editor document: a box the width of a picture with a play button.
// Nothing is fetched until the member presses play; the player then draws its frames in the box under a bar
// with play/pause and the progress, or the failure box when the video cannot be played. Addresses are
// accepted as pictures' are: http(s), and local files only where `allowLocalFiles` says so.
class VideoEmbedPlayer : public QObject, public VideoEmbedHandler {
    Q_OBJECT
public:
    // ended: played to its end; a press plays it again from the start.
    enum class State { idle, loading, playing, paused, ended, failed };

    VideoEmbedPlayer(QTextDocument *document, int width, bool allowLocalFiles, QObject *parent);
    ~VideoEmbedPlayer() override;

    static VideoEmbedFactory factory(int width, bool allowLocalFiles);

    QSizeF intrinsicSize(const QString &address) override;
    void draw(QPainter &painter, const QRectF &rect, const QString &address) override;
    void click(const QString &address, const QRectF &rect, QPointF point) override;

    State state(const QString &address) const;
    bool hasFrame(const QString &address) const;
    // How much of the video has played, as its bar shows it: 0 to 1; 0 while its length is unknown.
    qreal progress(const QString &address) const;

    static constexpr int kBarHeight = 28;

private:
    // The players, out of this header: the media library's headers are the chat's own.
    struct Video;
    struct Videos;

    Video &entry(const QString &address);
    void start(const QString &address);
    void fail(const QString &address);
    void repaint(const QString &address);

    QPointer<QTextDocument> m_document;
    int m_width;
    bool m_allowLocalFiles;
    std::unique_ptr<Videos> m_videos;
};

} // namespace kivo
