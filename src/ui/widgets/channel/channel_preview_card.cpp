#include "widgets/channel/channel_preview_card.h"

#include "services/image_loader.h"
#include "theme/theme_helper.h"
#include "utils/delta/delta_document.h"
#include "utils/delta/delta_text_document.h"
#include "utils/delta/delta_text_styles.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace kivo {

namespace {

constexpr int kCoverHeight = 120;
constexpr int kIconSize = 80;
constexpr int kIntroHeight = 60;

void drawCropped(QPainter &p, const QRectF &box, const QImage &image) {
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF source((scaled.width() - box.width()) / 2 * image.width() / scaled.width(),
                        (scaled.height() - box.height()) / 2 * image.height() / scaled.height(),
                        box.width() * image.width() / scaled.width(), box.height() * image.height() / scaled.height());
    p.drawImage(box, image, source);
}

} // namespace

ChannelPreviewCard::ChannelPreviewCard(ImageLoader *images, int height, QWidget *parent)
    : QWidget(parent), m_images(images), m_height(height) {
    setObjectName(QStringLiteral("ChannelPreviewCard"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ChannelPreviewCard::sizeHint() const { return {240, m_height}; }

std::optional<QColor> ChannelPreviewCard::readColor(const QString &text) {
    bool ok = false;
    const quint64 value = QString(text).remove(QLatin1Char('#')).toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(static_cast<QRgb>((value + 0xFF000000ULL) & 0xFFFFFFFFULL));
}

QString ChannelPreviewCard::initial(const QString &name) {
    return name.isEmpty() ? QStringLiteral("?") : name.left(name.front().isHighSurrogate() ? 2 : 1).toUpper();
}

void ChannelPreviewCard::setContent(const Content &content) {
    m_content = content;
    loadPicture(m_content.icon, &m_iconImage, &m_loadedIcon);
    loadPicture(m_content.cover, &m_coverImage, &m_loadedCover);
    for (const auto &badge : std::as_const(m_content.badges)) {
        if (badge.link.isEmpty() || m_badgeImages.contains(badge.link) || !m_images)
            continue;
        const QString link = badge.link;
        m_badgeImages.insert(link, QImage());
        m_images->fetch(QUrl(link), {}, this, [this, link](const QImage &image) {
            m_badgeImages.insert(link, image);
            update();
        });
    }
    update();
}

void ChannelPreviewCard::loadPicture(const QString &address, QImage *target, QString *loaded) {
    if (address == *loaded)
        return;
    *loaded = address;
    *target = QImage();
    if (address.isEmpty() || !m_images)
        return;
    m_images->fetch(QUrl(address), {}, this, [this, address, target, loaded](const QImage &image) {
        // A later address may have replaced this one meanwhile.
        if (*loaded != address)
            return;
        *target = image;
        update();
    });
}

void ChannelPreviewCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    const qreal radius = ThemeHelper::tokens().radius.large;
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);

    QList<QColor> colors;
    for (const auto &text : m_content.colors)
        if (const auto color = readColor(text))
            colors.append(*color);
    const QRectF lower(0, kCoverHeight, box.width(), box.height() - kCoverHeight);
    if (colors.size() == 1) {
        p.fillRect(lower, colors.first());
    } else if (colors.size() > 1) {
        QLinearGradient gradient(lower.topLeft(), lower.bottomRight());
        for (int i = 0; i < colors.size(); ++i)
            gradient.setColorAt(qreal(i) / (colors.size() - 1), colors.at(i));
        p.fillRect(lower, gradient);
    }

    const QRectF cover(0, 0, box.width(), kCoverHeight);
    if (!m_coverImage.isNull())
        drawCropped(p, cover, m_coverImage);
    else
        p.fillRect(cover, ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.35));

    // The icon: a ring in the first card colour around the picture or the name's initial.
    const QRectF ring(16, kCoverHeight - kIconSize / 2, kIconSize, kIconSize);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.isEmpty() ? ThemeHelper::cardColor() : colors.first());
    p.drawEllipse(ring);
    const QRectF disc = ring.adjusted(4, 4, -4, -4);
    p.setBrush(ThemeHelper::backgroundColor());
    p.drawEllipse(disc);
    if (!m_iconImage.isNull()) {
        p.save();
        QPainterPath circle;
        circle.addEllipse(disc);
        p.setClipPath(circle, Qt::IntersectClip);
        drawCropped(p, disc, m_iconImage);
        p.restore();
    } else {
        QFont f = font();
        f.setPixelSize(28);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ThemeHelper::textColor());
        p.drawText(disc, Qt::AlignCenter, initial(m_content.name));
    }

    qreal y = kCoverHeight + kIconSize / 2 + 8;
    QFont nameFont = font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    p.setFont(nameFont);
    p.setPen(ThemeHelper::textTheme());
    const QRectF nameBox(16, y, box.width() - 32, 22);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(m_content.name, Qt::ElideRight, int(nameBox.width())));
    y += 26;

    if (!m_content.badges.isEmpty() || m_content.level) {
        qreal x = 16;
        for (const auto &badge : std::as_const(m_content.badges)) {
            const QImage image = m_badgeImages.value(badge.link);
            if (!image.isNull())
                p.drawImage(QRectF(x, y, 18, 18), image);
            x += 22;
        }
        if (m_content.level) {
            QFont tagFont = font();
            tagFont.setPixelSize(11);
            tagFont.setBold(true);
            const QString tag = QStringLiteral("Lv.%1").arg(*m_content.level);
            const QRectF tagBox(x, y, QFontMetrics(tagFont).horizontalAdvance(tag) + 12, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::primaryColor());
            p.drawRoundedRect(tagBox, 4, 4);
            p.setFont(tagFont);
            p.setPen(ThemeHelper::onAccentColor());
            p.drawText(tagBox, Qt::AlignCenter, tag);
        }
        y += 24;
    }

    if (const auto delta = DeltaDocument::fromJsonText(m_content.introduction)) {
        const std::optional<QColor> fontColor = readColor(m_content.fontColor);
        QTextDocument document;
        document.setDefaultFont(font());
        DeltaTextDocument::write(*delta, &document,
                                 DeltaTextStyles::fromTheme(ThemeHelper::getQuillEditorStyles(fontColor)));
        document.setTextWidth(box.width() - 32);
        p.save();
        p.translate(16, y);
        const QRectF area(0, 0, box.width() - 32, qMin<qreal>(kIntroHeight, box.height() - y - 8));
        p.setClipRect(area, Qt::IntersectClip);
        document.drawContents(&p, area);
        p.restore();
    }
}

} // namespace kivo
