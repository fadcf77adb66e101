#include "rich_text/custom_image_embed_builder.h"

#include "images/picture_loader.h"
#include "rich_text/time_stamp_embed_builder.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/picture_placeholder_colors.h"
#include "utils/delta/delta_text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QtMath>

namespace kivo {

namespace {
const QString kImage = QStringLiteral("image");
// A picture is drawn no wider than the maximum width, on the densest screen at most, so it is held no larger:
// its height is free, up to what a picture may be drawn at.
QSize heldSize(int maxWidth) { return {qCeil(maxWidth * (qGuiApp ? qGuiApp->devicePixelRatio() : 1.0)), 16384}; }
const QString kTimeStamp = QStringLiteral("timeStamp");
const QString kVideo = QStringLiteral("video");
} // namespace

CustomImageEmbedBuilder::CustomImageEmbedBuilder(Config config, QObject *parent)
    : QObject(parent), m_config(std::move(config)) {}

CustomImageEmbedBuilder *CustomImageEmbedBuilder::install(QTextEdit *view, Config config) {
    auto *builder = install(view->document(), std::move(config), view);
    builder->attach(view);
    return builder;
}

CustomImageEmbedBuilder *CustomImageEmbedBuilder::install(QTextDocument *document, Config config, QObject *parent) {
    auto *builder = new CustomImageEmbedBuilder(std::move(config), parent);
    if (builder->m_config.videos)
        builder->m_videos = builder->m_config.videos(document, builder);
    document->documentLayout()->registerHandler(DeltaTextDocument::embedObjectType, builder);
    connect(document, &QTextDocument::contentsChanged, builder, [builder] { builder->m_drawn.clear(); });
    // Embeds laid out before the handler came were given no size: they are measured again by it.
    if (document->toPlainText().contains(QChar::ObjectReplacementCharacter))
        document->markContentsDirty(0, document->characterCount());
    return builder;
}

void CustomImageEmbedBuilder::attach(QTextEdit *view) {
    m_view = view;
    m_viewport = view->viewport();
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

bool CustomImageEmbedBuilder::isLoaded(const QString &address) const {
    const auto it = m_pictures.find(address);
    return it != m_pictures.end() && it->done && !it->image.isNull();
}

bool CustomImageEmbedBuilder::hasFailed(const QString &address) const {
    const auto it = m_pictures.find(address);
    return it != m_pictures.end() && it->done && it->image.isNull();
}

void CustomImageEmbedBuilder::load(const QString &address, QTextDocument *document) {
    m_pictures.insert(address, Picture{});
    QPointer<QTextDocument> doc(document);
    const PictureAddress source = PictureAddress::resolve(address, m_config.allowLocalFiles);
    m_tasks.start([](CustomImageEmbedBuilder *self, TaskScope::Life life, QPointer<QTextDocument> doc, QString address,
                     PictureAddress source, ImageLoader *images, QSize held) -> QCoro::Task<void> {
        QImage image;
        if (!source.isRefused()) {
            auto loading = loadDocumentPicture(images, source, held);
            image = co_await loading;
        }
        if (!life)
            co_return;
        self->m_pictures[address] = Picture{true, image};
        // The picture's size changes the layout; not from inside the layout that asked for it.
        if (doc)
            QMetaObject::invokeMethod(
                doc, [doc] { doc->markContentsDirty(0, doc->characterCount()); }, Qt::QueuedConnection);
    }(this, m_tasks.life(), doc, address, source, m_config.images, heldSize(m_config.maxWidth)));
}

QSizeF CustomImageEmbedBuilder::intrinsicSize(QTextDocument *document, int, const QTextFormat &format) {
    if (DeltaTextDocument::embedKey(format) == kTimeStamp)
        return TimeStampEmbedBuilder::intrinsicSize(document->defaultFont(), format);
    if (m_videos && DeltaTextDocument::embedKey(format) == kVideo)
        return m_videos->intrinsicSize(DeltaTextDocument::embedValue(format).toString());
    if (DeltaTextDocument::embedKey(format) != kImage)
        return QSizeF(failureSize);
    const QString address = DeltaTextDocument::embedValue(format).toString();
    if (!m_pictures.contains(address))
        load(address, document);
    const Picture &picture = m_pictures[address];
    if (!picture.done || picture.image.isNull())
        return QSizeF(failureSize);
    const QSizeF natural = picture.image.deviceIndependentSize();
    if (natural.width() <= m_config.maxWidth)
        return natural;
    return QSizeF(m_config.maxWidth, natural.height() * m_config.maxWidth / natural.width());
}

void CustomImageEmbedBuilder::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                                         const QTextFormat &format) {
    if (DeltaTextDocument::embedKey(format) == kTimeStamp) {
        TimeStampEmbedBuilder::draw(*painter, rect, document->defaultFont(), format, ThemeHelper::textColor(),
                                    ThemeHelper::iconColor());
        return;
    }
    if (m_videos && DeltaTextDocument::embedKey(format) == kVideo) {
        const QString address = DeltaTextDocument::embedValue(format).toString();
        m_drawn.insert(position, Drawn{rect, address, true});
        m_videos->draw(*painter, rect, address);
        return;
    }
    const bool isPicture = DeltaTextDocument::embedKey(format) == kImage;
    const QString address = isPicture ? DeltaTextDocument::embedValue(format).toString() : QString();
    m_drawn.insert(position, Drawn{rect, address});
    const Picture picture = m_pictures.value(address);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isPicture && picture.done && !picture.image.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, picture.image);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tokens::picturePlaceholder().fill);
        painter->drawRoundedRect(rect, 4, 4);
        if (!isPicture || picture.done) {
            // The failure view: a broken-picture icon over "图片加载失败"; other embeds show their icon only.
            const QString icon = isPicture ? QStringLiteral("broken_image")
                                           : (DeltaTextDocument::embedKey(format) == QLatin1String("video")
                                                  ? QStringLiteral("videocam")
                                                  : QStringLiteral("extension"));
            const qreal top = isPicture ? rect.top() + (rect.height() - 36 - 8 - 16) / 2 : rect.center().y() - 18;
            IconFont::paint(*painter, QRectF(rect.center().x() - 18, top, 36, 36), icon,
                            tokens::picturePlaceholder().icon);
            if (isPicture) {
                QFont font = painter->font();
                font.setPixelSize(12);
                painter->setFont(font);
                painter->setPen(tokens::picturePlaceholder().text);
                painter->drawText(QRectF(rect.left(), top + 44, rect.width(), 16), Qt::AlignCenter,
                                  QStringLiteral("图片加载失败"));
            }
        }
    }
    painter->restore();
}

const CustomImageEmbedBuilder::Drawn *CustomImageEmbedBuilder::drawnAt(QPointF documentPosition) const {
    for (const Drawn &drawn : m_drawn) {
        if (!drawn.address.isEmpty() && drawn.rect.contains(documentPosition))
            return &drawn;
    }
    return nullptr;
}

bool CustomImageEmbedBuilder::eventFilter(QObject *watched, QEvent *event) {
    // The viewport still gets events while the view is being destroyed: the view is touched only for
    // mouse events on the viewport.
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
        return false;
    if (!m_view || !m_viewport || watched != m_viewport)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF position =
        mouse->position() + QPointF(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value());
    const Drawn *drawn = drawnAt(position);
    if (event->type() == QEvent::MouseMove) {
        m_view->viewport()->setCursor(drawn ? Qt::PointingHandCursor : Qt::IBeamCursor);
        return false;
    }
    if (mouse->button() != Qt::LeftButton || !drawn)
        return false;
    if (drawn->video) {
        // Copied: the click may relay the document, which forgets what was drawn.
        const Drawn video = *drawn;
        m_videos->click(video.address, video.rect, position);
        return true;
    }
    if (m_config.onTap) {
        m_config.onTap(drawn->address);
        return true;
    }
    return false;
}

} // namespace kivo
