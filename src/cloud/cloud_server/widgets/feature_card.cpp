#include "cloud_server/widgets/feature_card.h"

#include "cloud_server/widgets/hover_scale_image.h"
#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "style/wrapped_text.h"
#include "theme/theme_helper.h"
#include "theme/tokens/cloud_server_look.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr qreal kFeatureTextOpacity = 0.7;
constexpr int kFeatureTitleHeight = 28;
} // namespace

FeatureCard::FeatureCard(const QString &picture, const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent), m_title(title), m_text(text), m_picture(new HoverScaleImage(picture, this)) {
    setObjectName(QStringLiteral("featureCard"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, tokens::spacing().xxl, 0, 0);
    column->addWidget(m_picture, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);
}

QFont FeatureCard::textFont() const { return pixelFont(font(), tokens::type().label, false); }

QRectF FeatureCard::textRect() const {
    const Spacing &space = tokens::spacing();
    const qreal top = m_picture->geometry().bottom() + space.m + kFeatureTitleHeight + space.s;
    return QRectF(space.xl, top, width() - 2 * space.xl, height() - top - space.l);
}

QStringList FeatureCard::shownLines() const {
    QStringList lines = wrapped_text::lines(m_text.simplified(), textFont(), textRect().width(), kMaxLines);
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

void FeatureCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, rect(), tokens::radius().dialog, ThemeHelper::cardColor());

    const Spacing &space = tokens::spacing();
    const TypeScale &type = tokens::type();
    painter.setFont(pixelFont(font(), type.dialogTitle, true));
    painter.setPen(tokens::cloudServer().featureAccent);
    painter.drawText(
        QRectF(space.xl, m_picture->geometry().bottom() + space.m, width() - 2 * space.xl, kFeatureTitleHeight),
        Qt::AlignCenter, m_title);

    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(ThemeHelper::withOpacity(ThemeHelper::textColor(), kFeatureTextOpacity));
    const QRectF area = textRect();
    const qreal lineHeight = QFontMetricsF(font).lineSpacing();
    qreal y = area.top();
    for (const QString &line : shownLines()) {
        painter.drawText(QRectF(area.left(), y, area.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        y += lineHeight;
    }
}

} // namespace kivo
