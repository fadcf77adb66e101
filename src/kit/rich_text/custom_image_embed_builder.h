#pragma once

#include "rich_text/video_embed_handler.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTextObjectInterface>
#include <functional>

class QTextDocument;
class QTextEdit;
class QWidget;

namespace kivo {

class ImageLoader;

// Draws the embeds of a read-only rich-text view: pictures at most `maxWidth` pixels wide with a
// hand pointer, whose click hands the picture's address to `onTap`; time stamps as a clock and their
// text; videos through the configured handler; other embeds as placeholders.
class CustomImageEmbedBuilder : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    struct Config {
        int maxWidth = 260;
        // Local pictures are shown only for the user's own pending content.
        bool allowLocalFiles = false;
        std::function<void(const QString &address)> onTap;
        // Loads web pictures; without it they show as failed.
        ImageLoader *images = nullptr;
        // Draws and plays "video" embeds; without it they show as placeholders.
        VideoEmbedFactory videos;
    };

    static constexpr QSize failureSize{150, 100};

    CustomImageEmbedBuilder(Config config, QObject *parent = nullptr);

    // Draws the embeds of the view's document and takes the pointer over its pictures.
    static CustomImageEmbedBuilder *install(QTextEdit *view, Config config);
    // Draws the embeds of a document that is painted without a view; attach() hands it a view later.
    static CustomImageEmbedBuilder *install(QTextDocument *document, Config config, QObject *parent);
    // Takes the pointer over the pictures of a view showing the installed document.
    void attach(QTextEdit *view);

    QSizeF intrinsicSize(QTextDocument *document, int positionInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int positionInDocument,
                    const QTextFormat &format) override;

    VideoEmbedHandler *videos() const { return m_videos; }

    // Where the picture or video at that document position was last drawn (document coordinates).
    QRectF drawnRect(int positionInDocument) const { return m_drawn.value(positionInDocument).rect; }
    bool isLoaded(const QString &address) const;
    bool hasFailed(const QString &address) const;
    // The size in pixels of the picture held for an address; empty until it loaded.
    QSize heldPixels(const QString &address) const { return m_pictures.value(address).image.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Picture {
        bool done = false;
        QImage image; // null when it failed
    };
    struct Drawn {
        QRectF rect;
        QString address;
        bool video = false;
    };
    void load(const QString &address, QTextDocument *document);
    const Drawn *drawnAt(QPointF documentPosition) const;

    Config m_config;
    QPointer<QTextEdit> m_view;
    QPointer<QWidget> m_viewport;
    QHash<QString, Picture> m_pictures;
    QHash<int, Drawn> m_drawn;
    VideoEmbedHandler *m_videos = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
