#include "pages/game/room/latency_indicator.h"

#include "pages/game/widgets/latency_status_tooltip.h"
#include "popups/popup_overlay.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/tokens/room_colors.h"
#include "tooltips/custom_tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

// The signal glyph and the number, painted so a theme change recolours them.
class LatencyIndicator::Face : public QWidget {
public:
    explicit Face(LatencyIndicator *owner) : QWidget(owner), m_owner(owner) {}

    QSize sizeHint() const override {
        QFont f = font();
        f.setPixelSize(12);
        const int glyph = LatencyIndicator::isOffline(m_owner->m_latency) ? 0 : 18;
        return {glyph + QFontMetrics(f).horizontalAdvance(m_owner->text()) + 2, 18};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = m_owner->color();
        int x = 0;
        if (!LatencyIndicator::isOffline(m_owner->m_latency)) {
            IconFont::paint(painter, QRectF(0, (height() - 14) / 2.0, 14, 14), QStringLiteral("signal_cellular_alt"),
                            color);
            x = 18;
        }
        painter.setFont(pixelFont(font(), 12, true));
        painter.setPen(color);
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_owner->text());
    }

private:
    LatencyIndicator *m_owner;
};

bool LatencyIndicator::showsRelayMark(qint64 latency, bool isDirectMode, bool isRoomKing) {
    return !isRoomKing && !isDirectMode && latency != LatencyStatusTooltip::kUnreachable;
}

LatencyIndicator::LatencyIndicator(QPoint popupOffset, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("latencyIndicator"));
    auto *anchor = new QWidget;
    auto *row = new QHBoxLayout(anchor);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_face = new Face(this);
    m_face->setParent(anchor);
    row->addWidget(m_face);
    auto *relay = new QLabel(anchor);
    relay->setObjectName(QStringLiteral("relayMark"));
    relay->setPixmap(IconFont::pixmap(QStringLiteral("sync"), 14, tokens::room().latency.fair, devicePixelRatioF()));
    relay->setFixedSize(14, 14);
    new CustomTooltip(QStringLiteral("中继模式(与房主非直连，延迟偏高)"), relay, false, QPoint(0, 12));
    row->addWidget(relay);
    m_relay = relay;

    PopupOverlayOptions options;
    options.hoverMode = true;
    options.tapOutsideToClose = false;
    options.direction = PopupDirection::right;
    options.offset = popupOffset;
    options.contentBuilder = [this](const std::function<void()> &) -> QWidget * {
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new LatencyStatusTooltip(m_latency, m_direct, m_king, holder));
        m_panelHolder = holder;
        return holder;
    };
    m_popup = new PopupOverlay(anchor, nullptr, options, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_popup);
    setMember(0, true, false);
}

void LatencyIndicator::setMember(qint64 latency, bool isDirectMode, bool isRoomKing) {
    const bool changed = latency != m_latency || isDirectMode != m_direct || isRoomKing != m_king;
    m_latency = latency;
    m_direct = isDirectMode;
    m_king = isRoomKing;
    m_relay->setVisible(showsRelayMark(latency, isDirectMode, isRoomKing));
    m_face->setMinimumSize(m_face->sizeHint()); // never cut the number in a narrow column
    m_face->updateGeometry();
    m_face->update();
    // An open panel tells the figure shown beside it.
    if (changed && m_panelHolder) {
        delete panel();
        m_panelHolder->layout()->addWidget(new LatencyStatusTooltip(latency, isDirectMode, isRoomKing, m_panelHolder));
    }
}

QWidget *LatencyIndicator::panel() const {
    return m_panelHolder ? m_panelHolder->findChild<LatencyStatusTooltip *>(QString(), Qt::FindDirectChildrenOnly)
                         : nullptr;
}

QString LatencyIndicator::text() const {
    return isOffline(m_latency) ? QStringLiteral("离线") : QStringLiteral("%1ms").arg(m_latency);
}

QColor LatencyIndicator::color() const {
    if (isOffline(m_latency))
        return tokens::room().latency.unreachable;
    return LatencyStatusTooltip::band(m_latency).color;
}

} // namespace kivo
