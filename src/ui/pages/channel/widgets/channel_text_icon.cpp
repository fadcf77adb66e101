#include "pages/channel/widgets/channel_text_icon.h"

#include "images/image_loader.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

namespace kivo {

ChannelTextIcon::ChannelTextIcon(const QString &channelName, qreal size, ImageLoader &images,
                                 const std::optional<QString> &channelIcon, QWidget *parent)
    : QWidget(parent), m_name(channelName), m_size(size) {
    const int side = qRound(size);
    resize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
    if (channelIcon && !channelIcon->isEmpty()) {
        // A picture that fails to load leaves the letter tile.
        m_shown.show(images, QUrl(*channelIcon), QSize(side, side), this, [this](const QImage &image) {
            m_picture = image;
            update();
        });
    }
}

QString ChannelTextIcon::firstCharacter(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("#");
    // A whole grapheme, so an emoji or a combined character stays intact.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? name.left(end) : name.left(1);
}

QString ChannelTextIcon::letter() const { return firstCharacter(m_name); }

QSize ChannelTextIcon::sizeHint() const { return {qRound(m_size), qRound(m_size)}; }

void ChannelTextIcon::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_shown.resize(size());
}

void ChannelTextIcon::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, kCornerRadius, kCornerRadius);
    p.setClipPath(clip);
    if (!m_picture.isNull()) {
        // Cover: scale to fill the square, cut the overhang evenly.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, m_picture);
        return;
    }
    p.fillRect(box, ThemeHelper::backgroundColor());
    QFont font = p.font();
    font.setPixelSize(qMax(1, qRound(box.height() / 2)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(ThemeHelper::textColor());
    p.drawText(box, Qt::AlignCenter, letter());
}

} // namespace kivo
