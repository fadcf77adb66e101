#include "popups/custom_context_menu.h"

#include "controls/key_press.h"
#include "views/vertical_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace kivo {

namespace {
constexpr int kInMs = 150;
constexpr int kOutMs = 75;
constexpr qreal kCustomContextMenuRadius = 8;
} // namespace

CustomContextMenu::CustomContextMenu(QWidget *context, const ContextMenuBuilder &builder, QPoint position, int width,
                                     int verticalPadding)
    : OverlayDialog(context), m_position(position), m_width(width), m_verticalPadding(verticalPadding) {
    setObjectName(QStringLiteral("customContextMenu"));
    setBarrierDimmed(false);
    setPanelShape(kCustomContextMenuRadius, true);
    setAnimationDurations(kInMs, kOutMs);

    auto *outer = new QVBoxLayout(panel());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = verticalScrollArea(panel());
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *list = new QWidget(scroll);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    column->setSpacing(0);
    m_entries = builder ? builder(this) : QList<QWidget *>();
    for (QWidget *entry : std::as_const(m_entries))
        column->addWidget(entry);
    column->addStretch(1);
    scroll->setWidget(list);
    outer->addWidget(scroll);
    // Up and Down walk the entries, Enter runs one, Escape (the host's) closes the menu.
    auto *arrows = new ArrowKeyGroup(this, Qt::Vertical, [this] { return m_entries; });
    for (QWidget *entry : std::as_const(m_entries))
        arrows->watch(entry);

    m_move = new QVariantAnimation(this);
    m_move->setDuration(kMoveMs);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        panel()->move(value.toPoint());
        update(); // the shadow follows the card
    });
}

void CustomContextMenu::placePanel(const QRect &geometry) {
    QWidget *card = panel();
    if (!m_placed) {
        m_placed = true;
        card->setGeometry(geometry);
        return;
    }
    card->resize(geometry.size());
    const bool moving = m_move->state() == QAbstractAnimation::Running;
    const QPoint heading = moving ? m_move->endValue().toPoint() : card->pos();
    if (heading == geometry.topLeft())
        return;
    m_move->stop();
    m_move->setStartValue(card->pos());
    m_move->setEndValue(geometry.topLeft());
    m_move->start();
}

QRect CustomContextMenu::panelGeometry(const QSize &) const {
    int height = 2 * m_verticalPadding;
    for (QWidget *entry : m_entries) {
        const int h = entry->sizeHint().height();
        // A row without a size hint may still fix its height (a divider): the column gives it that.
        height += std::clamp(h > 0 ? h : kAssumedEntryHeight, entry->minimumHeight(), entry->maximumHeight());
    }
    height = std::min(height, this->height());
    const int width = std::min(m_width, this->width());
    QPoint topLeft = m_position;
    // Moved left and up by what would pass the window's right and bottom edges.
    if (topLeft.x() + width > this->width())
        topLeft.rx() -= topLeft.x() + width - this->width();
    if (topLeft.y() + height > this->height())
        topLeft.ry() -= topLeft.y() + height - this->height();
    return QRect(topLeft, QSize(width, height));
}

QCoro::Task<QVariant> showCustomContextMenu(ContextMenuBuilder builder, QWidget *context, QPoint position,
                                            std::function<void()> onDismiss) {
    auto *menu = new CustomContextMenu(context, builder, position);
    if (onDismiss)
        QObject::connect(menu, &OverlayDialog::dismissed, menu, [onDismiss] { onDismiss(); });
    menu->open();
    auto choosing = menu->result();
    QVariant choice = co_await choosing;
    co_return choice;
}

} // namespace kivo
