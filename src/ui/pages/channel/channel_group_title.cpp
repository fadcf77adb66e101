#include "pages/channel/channel_group_title.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

ChannelGroupTitle::ChannelGroupTitle(const QString &name, bool expanded, QWidget *parent)
    : QWidget(parent), m_name(name), m_turn(expanded ? 0 : 1) {
    setFixedHeight(30);
    setAccessibleName(name);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(200);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_turn = value.toReal();
        update();
    });
}

void ChannelGroupTitle::setExpanded(bool expanded) {
    m_animation->stop();
    m_animation->setStartValue(m_turn);
    m_animation->setEndValue(expanded ? 0.0 : 1.0);
    m_animation->start();
}

void ChannelGroupTitle::setName(const QString &name) {
    m_name = name;
    setAccessibleName(name);
    update();
}

void ChannelGroupTitle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = ThemeHelper::secondaryTextColor();
    painter.save();
    painter.translate(18, height() / 2.0);
    painter.rotate(-90 * m_turn);
    IconFont::paint(painter, QRectF(-8, -8, 16, 16), QStringLiteral("keyboard_arrow_down"), ink);
    painter.restore();
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    painter.setFont(f);
    painter.setPen(ink);
    const QRect text(30, 0, width() - 60, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText::elided(QFontMetrics(f), m_name, Qt::ElideRight, text.width()));
}

} // namespace kivo
