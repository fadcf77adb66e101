#include "pages/user/widgets/badge/badge_tooltip.h"

#include "pages/user/widgets/badge/badge_image.h"
#include "popups/popup_overlay.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "utils/type_converter.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kCardPictureSize = 48;

QLabel *centred(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

BadgeTooltip::BadgeTooltip(const QJsonObject &badge, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_images(images) {
    setObjectName(QStringLiteral("BadgeTooltip"));
    m_link = TypeConverter::parseString(badge.value(QStringLiteral("link")));
    const QJsonValue title = badge.value(QStringLiteral("title"));
    m_title = title.isUndefined() || title.isNull() ? QStringLiteral("未知徽章") : TypeConverter::parseString(title);
    m_introduction = TypeConverter::parseString(badge.value(QStringLiteral("introduction")));
    m_time = TypeConverter::parseString(badge.value(QStringLiteral("createTime")));

    PopupOverlayOptions options;
    // Above the icon, 6 px from it, so the card never lies under the pointer that hovers the icon:
    // `bottom` puts the card's bottom edge on the anchor's bottom edge moved by its own offset.
    options.direction = PopupDirection::bottom;
    options.offset = QPoint(0, -(PopupOverlay::directionOffset(PopupDirection::bottom).y() + kIconSize + 6));
    options.hoverMode = true;
    options.width = kCardWidth;
    options.contentBuilder = [this](std::function<void()>) {
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("badgeTooltipCard"));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(4);
        column->addWidget(new BadgeImage(m_link, kCardPictureSize, m_images, card, QStringLiteral("broken_image")), 0,
                          Qt::AlignHCenter);
        auto *name = centred(m_title, card);
        name->setFont(pixelFont(name->font(), 13, true));
        column->addWidget(name);
        if (!m_introduction.isEmpty()) {
            auto *text = centred(m_introduction, card);
            text->setFont(pixelFont(text->font(), 12, false));
            column->addWidget(text);
        }
        if (const QString line = timeLine(); !line.isEmpty()) {
            auto *time = centred(line, card);
            time->setFont(pixelFont(time->font(), 11, false));
            AppStyle::setTextRole(time, AppStyle::TextRole::secondary);
            column->addWidget(time);
        }
        return card;
    };
    auto *icon = new BadgeImage(m_link, kIconSize, m_images, nullptr, QStringLiteral("broken_image"));
    m_popup = new PopupOverlay(icon, nullptr, options, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_popup);
    setFixedSize(kIconSize, kIconSize);
}

QString BadgeTooltip::timeLine() const {
    return m_time.isEmpty() ? QString() : QStringLiteral("获得时间: ") + formatDate(m_time);
}

QString BadgeTooltip::formatDate(const QString &isoText) {
    QDateTime time = QDateTime::fromString(isoText, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(isoText, Qt::ISODate);
    if (!time.isValid())
        return isoText;
    const QDate date = time.date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QWidget *BadgeTooltip::card() const { return m_popup->card(); }

} // namespace kivo
