#include "pages/game/widgets/latency_status_tooltip.h"

#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/room_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

// The band's label in its colour on a tint of it, framed in it.
QLabel *chip(const LatencyStatusTooltip::Band &band, int pixels, QWidget *parent) {
    auto *label = new QLabel(band.label, parent);
    label->setFont(pixelFont(parent->font(), pixels, true));
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; "
                                        "border-radius: 4px; padding: 1px 6px; }")
                             .arg(cssColor(band.color), cssColor(ThemeHelper::withOpacity(band.color, 0.12))));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

QLabel *icon(const QString &name, const QColor &color, int size, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setPixmap(IconFont::pixmap(name, size, color, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

QLabel *text(const QString &content, int pixels, QWidget *parent, bool secondary = true) {
    auto *label = new QLabel(content, parent);
    label->setFont(pixelFont(parent->font(), pixels, false));
    label->setWordWrap(true);
    if (secondary)
        AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}

// An icon beside one or more lines of explanation.
QWidget *iconRow(QLabel *glyph, const QString &content, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    glyph->setParent(row);
    layout->addWidget(glyph, 0, Qt::AlignTop);
    layout->addWidget(text(content, 12, row), 1);
    return row;
}

QWidget *bandRow(const QString &range, const LatencyStatusTooltip::Band &band, const QString &meaning,
                 QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *rangeLabel = text(range, 12, row, false);
    rangeLabel->setWordWrap(false);
    rangeLabel->setFixedWidth(64);
    layout->addWidget(rangeLabel);
    layout->addWidget(chip(band, 11, row));
    layout->addWidget(text(meaning, 12, row), 1);
    return row;
}

QWidget *modeRow(const QString &mode, QLabel *glyph, const QString &meaning, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *name = text(mode, 12, row, false);
    name->setWordWrap(false);
    name->setFixedWidth(64);
    layout->addWidget(name, 0, Qt::AlignTop);
    if (glyph) {
        glyph->setParent(row);
        layout->addWidget(glyph, 0, Qt::AlignTop);
    }
    layout->addWidget(text(meaning, 12, row), 1);
    return row;
}

} // namespace

LatencyStatusTooltip::Band LatencyStatusTooltip::band(qint64 latency) {
    const LatencyColors &colors = tokens::room().latency;
    if (latency == kUnreachable)
        return {QStringLiteral("离线"), colors.unreachable};
    if (latency < kFairFrom)
        return {QStringLiteral("良好"), colors.good};
    if (latency < kPoorFrom)
        return {QStringLiteral("一般"), colors.fair};
    return {QStringLiteral("较差"), colors.poor};
}

QString LatencyStatusTooltip::valueText(qint64 latency) {
    return latency == kUnreachable ? QStringLiteral("未连接") : QStringLiteral("%1 ms").arg(latency);
}

bool LatencyStatusTooltip::showsRelayLine(qint64 latency, bool isDirectMode, bool isRoomKing) {
    return !isDirectMode && latency != kUnreachable && !isRoomKing;
}

LatencyStatusTooltip::LatencyStatusTooltip(qint64 latency, bool isDirectMode, bool isRoomKing, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("LatencyStatusTooltip"));
    setFixedWidth(300);
    const LatencyColors &colors = tokens::room().latency;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto *heading = new QLabel(QStringLiteral("与房主延迟"), this);
    heading->setFont(pixelFont(font(), 14, true));
    column->addWidget(heading);

    auto *status = new QHBoxLayout;
    status->setSpacing(8);
    m_chip = chip(band(latency), 12, this);
    m_chip->setObjectName(QStringLiteral("latencyChip"));
    status->addWidget(m_chip);
    m_value = new QLabel(valueText(latency), this);
    m_value->setObjectName(QStringLiteral("latencyValue"));
    m_value->setFont(pixelFont(font(), 14, true));
    status->addWidget(m_value);
    status->addStretch(1);
    column->addLayout(status);

    if (latency == kUnreachable) {
        m_warning =
            iconRow(icon(QStringLiteral("error"), ThemeHelper::errorColor(), 16, this),
                    QStringLiteral("当前该玩家无法连接到房主，可能已离线或网络异常，请退出房间后重新加入"), this);
        column->addWidget(m_warning);
    }
    if (showsRelayLine(latency, isDirectMode, isRoomKing)) {
        m_relay = iconRow(icon(QStringLiteral("sync"), colors.fair, 16, this),
                          QStringLiteral("当前为中继模式，与房主非直连，可能会导致延迟偏高"), this);
        column->addWidget(m_relay);
    }
    if (latency != kUnreachable) {
        m_legend = new QWidget(this);
        auto *legend = new QVBoxLayout(m_legend);
        legend->setContentsMargins(0, 4, 0, 0);
        legend->setSpacing(6);
        auto *bands = text(QStringLiteral("延迟说明："), 12, m_legend, false);
        bands->setFont(pixelFont(font(), 12, true));
        legend->addWidget(bands);
        legend->addWidget(bandRow(QStringLiteral("< 50ms"), band(0), QStringLiteral("游戏体验流畅"), m_legend));
        legend->addWidget(
            bandRow(QStringLiteral("50-100ms"), band(kFairFrom), QStringLiteral("可能会感觉到轻微延迟"), m_legend));
        legend->addWidget(
            bandRow(QStringLiteral("> 100ms"), band(kPoorFrom), QStringLiteral("游戏体验可能不佳"), m_legend));
        auto *modes = text(QStringLiteral("连接模式说明："), 12, m_legend, false);
        modes->setFont(pixelFont(font(), 12, true));
        legend->addWidget(modes);
        legend->addWidget(modeRow(QStringLiteral("直连模式"), nullptr, QStringLiteral("延迟数值后无图标"), m_legend));
        legend->addWidget(modeRow(QStringLiteral("中继模式"), icon(QStringLiteral("sync"), colors.fair, 14, m_legend),
                                  QStringLiteral("延迟数值后显示中继图标\n（如果多数用户显示中继图标，\n"
                                                 "建议将房主转让给网络较好的用\n户）"),
                                  m_legend));
        column->addWidget(m_legend);
    }
}

void LatencyStatusTooltip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radius().large,
                                  ThemeHelper::cardColor(), ThemeHelper::dividerColor());
}

} // namespace kivo
