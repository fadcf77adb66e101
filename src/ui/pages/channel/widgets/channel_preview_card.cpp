#include "pages/channel/widgets/channel_preview_card.h"

#include "controls/tap_area.h"
#include "images/image_loader.h"
#include "pages/user/widgets/badge/badge_tooltip.h"
#include "theme/rich_text_styles.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/status_colors.h"
#include "utils/delta/delta_document.h"
#include "utils/delta/delta_text_document.h"
#include "utils/delta/delta_text_styles.h"
#include "utils/shown_text.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace kivo {

namespace {

constexpr int kCoverHeight = 120;
constexpr int kIconSize = 80;
constexpr int kRingWidth = 4;
constexpr int kDiscSize = kIconSize - 2 * kRingWidth;
constexpr int kIntroHeight = 60;
constexpr int kSideMargin = 16;
constexpr int kNameTop = kCoverHeight + kIconSize / 2 + 8;
constexpr int kBadgeRowTop = kNameTop + 26;
constexpr int kBadgeStep = BadgeTooltip::kIconSize + 4;
constexpr int kCountRowHeight = 20;

void drawCropped(QPainter &p, const QRectF &box, const QImage &image) {
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF source((scaled.width() - box.width()) / 2 * image.width() / scaled.width(),
                        (scaled.height() - box.height()) / 2 * image.height() / scaled.height(),
                        box.width() * image.width() / scaled.width(), box.height() * image.height() / scaled.height());
    p.drawImage(box, image, source);
}

const QImage &packagedCover() {
    static const QImage picture(QStringLiteral(":/assets/images/channel/channel_preview_background.png"));
    return picture;
}

} // namespace

ChannelPreviewCard::ChannelPreviewCard(ImageLoader *images, int height, QWidget *parent)
    : QWidget(parent), m_images(images), m_height(height) {
    setObjectName(QStringLiteral("ChannelPreviewCard"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ChannelPreviewCard::sizeHint() const { return {m_cardWidth > 0 ? m_cardWidth : 240, m_height}; }

std::optional<QColor> ChannelPreviewCard::readColor(const QString &text) {
    const QString digits = QString(text).remove(QLatin1Char('#'));
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    QRgb value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Adding the alpha would carry into an alpha the text already has ("80..." would turn 7F).
    if (digits.size() <= 6)
        value |= 0xFF000000u;
    return QColor::fromRgba(value);
}

QString ChannelPreviewCard::initial(const QString &name) {
    return name.isEmpty() ? QStringLiteral("?") : name.left(name.front().isHighSurrogate() ? 2 : 1).toUpper();
}

void ChannelPreviewCard::setContent(const Content &content) {
    m_content = content;
    m_introduction = DeltaDocument::fromJsonText(m_content.introduction);
    loadPicture(m_content.icon, QSize(kDiscSize, kDiscSize), m_shownIcon, &m_iconImage, &m_loadedIcon);
    const QSize settled = ShownPicture::settledSize(this);
    loadPicture(m_content.cover, coverBox(settled.width()), m_shownCover, &m_coverImage, &m_loadedCover);
    placeBadges();
    update();
}

void ChannelPreviewCard::placeBadges() {
    QList<QJsonObject> json;
    for (const auto &badge : std::as_const(m_content.badges))
        json.append(badge.toJson());
    if (json == m_badgeJson)
        return;
    m_badgeJson = json;
    qDeleteAll(m_badgeWidgets);
    m_badgeWidgets.clear();
    for (int i = 0; i < json.size(); ++i) {
        auto *badge = new BadgeTooltip(json.at(i), m_images, this);
        badge->setGeometry(kSideMargin + i * kBadgeStep, kBadgeRowTop - 1, BadgeTooltip::kIconSize,
                           BadgeTooltip::kIconSize);
        badge->show();
        m_badgeWidgets.append(badge);
    }
}

void ChannelPreviewCard::setTapAction(std::function<void()> action) {
    m_tap = std::move(action);
    tapOn(this, [this] {
        const auto tap = m_tap; // it may replace the card
        if (tap)
            tap();
    });
    if (!m_tap) {
        unsetCursor();
        setFocusPolicy(Qt::NoFocus);
    }
}

void ChannelPreviewCard::setCardWidth(int width) {
    m_cardWidth = width;
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChannelPreviewCard::loadPicture(const QString &address, QSize box, ShownPicture &shown, QImage *target,
                                     QString *loaded) {
    if (address == *loaded)
        return;
    *loaded = address;
    *target = QImage();
    if (address.isEmpty() || !m_images) {
        shown.clear();
        return;
    }
    // What arrives for an address replaced meanwhile is dropped on the way.
    shown.show(*m_images, QUrl(address), box, this, [this, target](const QImage &image) {
        *target = image;
        update();
    });
}

// The cover spans the card's width (none before the card has heard of one).
QSize ChannelPreviewCard::coverBox(int width) { return QSize(width, kCoverHeight); }

void ChannelPreviewCard::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_shownCover.resize(coverBox(width()));
}

void ChannelPreviewCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    const qreal radius = tokens::radius().large;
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
    // Without a cover the packaged one stands in; a cover that fails to load leaves its place empty.
    if (!m_coverImage.isNull())
        drawCropped(p, cover, m_coverImage);
    else if (m_content.cover.isEmpty() && !packagedCover().isNull())
        drawCropped(p, cover, packagedCover());

    // The icon: a ring in the first card colour around the picture or the name's initial.
    const QRectF ring(16, kCoverHeight - kIconSize / 2, kIconSize, kIconSize);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.isEmpty() ? ThemeHelper::cardColor() : colors.first());
    p.drawEllipse(ring);
    const QRectF disc = ring.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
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

    qreal y = kNameTop;
    QFont nameFont = font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    p.setFont(nameFont);
    p.setPen(ThemeHelper::textTheme());
    const QRectF nameBox(16, y, box.width() - 32, 22);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(QFontMetrics(nameFont), m_content.name, Qt::ElideRight, int(nameBox.width())));
    y += 26;

    if (!m_content.badges.isEmpty() || m_content.level) {
        // The badges are hover widgets of their own, placed at the start of this row.
        const qreal x = kSideMargin + m_badgeWidgets.size() * kBadgeStep;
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

    if (m_introduction) {
        const std::optional<QColor> fontColor = readColor(m_content.fontColor);
        QTextDocument document;
        document.setDefaultFont(font());
        DeltaTextDocument::write(*m_introduction, &document,
                                 DeltaTextStyles::fromTheme(ThemeHelper::getQuillEditorStyles(fontColor)));
        document.setTextWidth(box.width() - 32);
        p.save();
        p.translate(16, y);
        const QRectF area(0, 0, box.width() - 32, qMin<qreal>(kIntroHeight, box.height() - y - 8));
        p.setClipRect(area, Qt::IntersectClip);
        document.drawContents(&p, area);
        p.restore();
    }

    if (m_content.onlineCount && m_content.memberCount) {
        QFont countFont = font();
        countFont.setPixelSize(12);
        p.setFont(countFont);
        const QRectF row(kSideMargin, box.height() - 12 - kCountRowHeight, box.width() - 2 * kSideMargin,
                         kCountRowHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(tokens::status().success);
        p.drawEllipse(QRectF(row.left(), row.center().y() - 4, 8, 8));
        p.setPen(ThemeHelper::secondaryTextColor());
        p.drawText(row.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, onlineText(*m_content.onlineCount));
        p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, memberText(*m_content.memberCount));
    }
}

QString ChannelPreviewCard::onlineText(qint64 count) { return QString::number(count) + QStringLiteral(" 人在线"); }

QString ChannelPreviewCard::memberText(qint64 count) { return QString::number(count) + QStringLiteral(" 位成员"); }

} // namespace kivo
