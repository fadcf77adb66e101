#include "cloud_server/server_manage/files/dialogs/option_card.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/shown_text.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace kivo::cloud {

namespace {
constexpr int kOptionCircle = 42;
constexpr int kOptionGlyph = 22;
constexpr int kOptionArrow = 14;

QFont optionFont(const QFont &base, int size, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}
} // namespace

OptionCard::OptionCard(const QString &icon, const QString &title, const QString &subtitle, std::function<void()> onTap,
                       QWidget *parent)
    : TapArea(std::move(onTap), parent), m_icon(icon), m_title(title), m_subtitle(subtitle) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

QSize OptionCard::sizeHint() const {
    const auto &space = tokens::spacing();
    return {tokens::sizes().dialogBodyWidth, kOptionCircle + 2 * space.l};
}

void OptionCard::animateTo(qreal target) {
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

void OptionCard::enterEvent(QEnterEvent *event) {
    TapArea::enterEvent(event);
    animateTo(1.0);
}

void OptionCard::leaveEvent(QEvent *event) {
    TapArea::leaveEvent(event);
    animateTo(0.0);
}

void OptionCard::paintEvent(QPaintEvent *) {
    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    const qreal t = m_progress;
    const QColor primary = ThemeHelper::primaryColor();
    const qreal radius = tokens::radius().large;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal border = 1.0 + 0.5 * t;
    const QRectF box = QRectF(rect()).adjusted(border, border, -border, -border - 2);
    if (t > 0)
        StylePainter::drawShadow(p, box, radius, ThemeHelper::withOpacity(primary, 0.1 * t), 2, 8);
    p.setPen(QPen(ThemeHelper::mix(ThemeHelper::dividerColor(), ThemeHelper::withOpacity(primary, 0.5), t), border));
    p.setBrush(ThemeHelper::mix(ThemeHelper::cardColor(), ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.7), t));
    p.drawRoundedRect(box, radius, radius);

    const QRectF circle(box.left() + space.l, box.center().y() - kOptionCircle / 2.0, kOptionCircle, kOptionCircle);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeHelper::withOpacity(primary, 0.1 + 0.1 * t));
    p.drawEllipse(circle);
    const QRectF glyph(circle.center() - QPointF(kOptionGlyph / 2.0, kOptionGlyph / 2.0),
                       QSizeF(kOptionGlyph, kOptionGlyph));
    IconFont::paint(p, glyph, m_icon, primary);

    const QRectF arrow(box.right() - space.l - kOptionArrow, box.center().y() - kOptionArrow / 2.0, kOptionArrow,
                       kOptionArrow);
    IconFont::paint(p, arrow, QStringLiteral("arrow_forward_ios"),
                    ThemeHelper::mix(ThemeHelper::withOpacity(ThemeHelper::iconColor(), 0.5),
                                     ThemeHelper::withOpacity(primary, 0.7), t));

    const qreal textLeft = circle.right() + space.l;
    const qreal textWidth = arrow.left() - space.s - textLeft;
    const QFont titleFont = optionFont(font(), tokens::fileManager().optionTitleSize, type.bold);
    const QFont subFont = optionFont(font(), type.caption, type.regular);
    const QFontMetricsF tm(titleFont);
    const QFontMetricsF sm(subFont);
    const qreal subHeight = sm.height() * 2;
    const qreal top = box.center().y() - (tm.height() + space.xxs + subHeight) / 2;
    p.setFont(titleFont);
    p.setPen(ThemeHelper::textColor());
    p.drawText(QRectF(textLeft, top, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(tm, m_title, Qt::ElideRight, textWidth));
    p.setFont(subFont);
    p.setPen(ThemeHelper::secondaryTextColor());
    p.drawText(QRectF(textLeft, top + tm.height() + space.xxs, textWidth, subHeight),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_subtitle);
}

} // namespace kivo::cloud
