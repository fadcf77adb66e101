#include "controls/dropdown_field.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/shown_text.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

namespace kivo {

DropdownField::DropdownField(std::optional<QString> value, QList<DropdownItem> items, bool enabled, int height,
                             QWidget *parent)
    : QComboBox(parent), m_value(std::move(value)), m_height(height) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_height);
    // The box is painted here; the sheet keeps the application's look off it but leaves the menu's.
    setStyleSheet(QStringLiteral("QComboBox { background: transparent; border: none; padding: 0px; }"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QComboBox::activated, this, &DropdownField::choose);
    setItems(std::move(items));
    setFieldEnabled(enabled);
}

void DropdownField::setItems(QList<DropdownItem> items) {
    m_items = std::move(items);
    const QSignalBlocker block(this);
    clear();
    for (const auto &item : m_items)
        addItem(item.label);
    showValue();
}

void DropdownField::setValue(std::optional<QString> value) {
    m_value = std::move(value);
    showValue();
}

void DropdownField::setFieldEnabled(bool enabled) {
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void DropdownField::showValue() {
    int index = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_value && m_items[i].value == m_value) {
            index = i;
            break;
        }
    }
    const QSignalBlocker block(this);
    setCurrentIndex(index);
    update();
}

void DropdownField::choose(int index) {
    const auto chosen = index >= 0 && index < m_items.size() ? m_items[index].value : std::nullopt;
    // The field keeps showing the caller's value until the caller sets the new one.
    showValue();
    if (isEnabled() && chosen)
        emit changed(*chosen);
}

void DropdownField::showPopup() {
    if (!isEnabled())
        return;
    QComboBox::showPopup();
    fitPopup();
}

void DropdownField::keyPressEvent(QKeyEvent *event) {
    // Qt leaves Enter to a dialog's default button; the field sits on pages, where Enter is the member's click.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// Qt sizes the list short of the popup's own margins and lays its rows out at the width the list had before it
// opened, so the last of a few items ends under the list's edge behind a scroll arrow: the rows are laid out
// again at the shown width and the list grows to hold every row it shows.
void DropdownField::fitPopup() {
    QAbstractItemView *list = view();
    QWidget *popup = list->window();
    if (!popup || popup == window() || !popup->isVisible())
        return;
    list->doItemsLayout();
    const int rows = std::min(count(), maxVisibleItems());
    // Beside the list the popup holds only its scroll arrows; with every item shown nothing scrolls.
    QList<QWidget *> arrows;
    if (rows == count()) {
        for (QWidget *child : popup->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child != list && child->isVisible())
                arrows.append(child);
        for (QWidget *arrow : std::as_const(arrows))
            arrow->hide();
    }
    if (QLayout *layout = popup->layout())
        layout->activate();
    int content = 0;
    for (int row = 0; row < rows; ++row)
        content += list->sizeHintForRow(row);
    const int missing = content - list->viewport()->height();
    if (missing > 0) {
        QRect grown = popup->geometry().adjusted(0, 0, 0, missing);
        // Kept on its screen: a list that would run off the bottom grows upwards instead.
        if (const QScreen *screen = popup->screen()) {
            const QRect room = screen->availableGeometry();
            if (grown.bottom() > room.bottom())
                grown.moveBottom(room.bottom());
            if (grown.top() < room.top())
                grown.setTop(room.top());
        }
        popup->setGeometry(grown);
        if (QLayout *layout = popup->layout())
            layout->activate();
    }
    // A screen too short for the list leaves it scrolling: its arrows come back.
    const QScrollBar *bar = list->verticalScrollBar();
    if (bar->maximum() > bar->minimum())
        for (QWidget *arrow : std::as_const(arrows))
            arrow->show();
}

QSize DropdownField::sizeHint() const { return QSize(QComboBox::sizeHint().width(), m_height); }

QSize DropdownField::minimumSizeHint() const {
    return QSize(tokens::spacing().m * 2 + tokens::sizes().iconLarge, m_height);
}

void DropdownField::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const Spacing &space = tokens::spacing();
    const int arrowSize = tokens::sizes().iconLarge;
    StylePainter::fillRoundedRect(p, rect(), tokens::radius().small, Qt::transparent, ThemeHelper::dividerColor());
    const QRect arrow(width() - arrowSize - space.s, (height() - arrowSize) / 2, arrowSize, arrowSize);
    IconFont::paint(p, arrow, QStringLiteral("arrow_drop_down"),
                    isEnabled() ? ThemeHelper::iconColor() : ThemeHelper::disabledColor());
    p.setPen(ThemeHelper::textTheme());
    QFont f = font();
    f.setPixelSize(tokens::type().body);
    p.setFont(f);
    const QRect textRect(space.m, 0, arrow.left() - space.m - space.xs, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(QFontMetrics(f), currentText(), Qt::ElideRight, textRect.width()));
}

} // namespace kivo
