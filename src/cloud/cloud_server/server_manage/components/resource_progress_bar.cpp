#include "cloud_server/server_manage/components/resource_progress_bar.h"

#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace kivo::cloud {

ResourceProgressBar::ResourceProgressBar(double percentage, QWidget *parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
    setPercentage(percentage);
}

double ResourceProgressBar::clamp(double percentage) {
    if (std::isnan(percentage))
        return 0;
    return std::clamp(percentage, 0.0, 100.0);
}

std::array<QColor, 2> ResourceProgressBar::gradientFor(double percentage) {
    const double p = clamp(percentage);
    const auto &c = tokens::serverPanel();
    if (p >= 90)
        return c.barFull;
    if (p >= 80)
        return c.barHigh;
    return c.barLow;
}

void ResourceProgressBar::setPercentage(double percentage) {
    if (percentage == m_percentage)
        return;
    m_percentage = percentage;
    update();
}

double ResourceProgressBar::filledWidth() const { return kWidth * clamp(m_percentage) / 100.0; }

std::array<QColor, 2> ResourceProgressBar::gradient() const { return gradientFor(m_percentage); }

void ResourceProgressBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal radius = kHeight / 2.0;
    p.setBrush(tokens::serverPanel().barTrack);
    p.drawRoundedRect(QRectF(0, 0, kWidth, kHeight), radius, radius);
    const double width = filledWidth();
    if (width <= 0)
        return;
    const auto ends = gradient();
    QLinearGradient fill(0, 0, width, 0);
    fill.setColorAt(0, ends[0]);
    fill.setColorAt(1, ends[1]);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, width, kHeight), std::min(radius, width / 2), radius);
}

ResourceUsageInfo::ResourceUsageInfo(QWidget *parent)
    : QWidget(parent), m_text(new QLabel(this)), m_bar(new ResourceProgressBar(0, this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::spacing().s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(pixelFont(m_text->font(), tokens::type().caption, false));
    m_text->setProperty("textRole", QStringLiteral("secondary"));
    row->addWidget(m_text);
    row->addWidget(m_bar, 0, Qt::AlignVCenter);
}

void ResourceUsageInfo::setUsage(double percentage, const QString &used, const QString &total) {
    m_text->setText(used + QStringLiteral(" / ") + total);
    m_bar->setPercentage(percentage);
}

QString ResourceUsageInfo::text() const { return m_text->text(); }

} // namespace kivo::cloud
