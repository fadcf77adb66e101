#include "cloud_server/widgets/column_grid.h"

#include "cloud_server/widgets/tab_chain.h"
#include "controls/key_press.h"

#include <QResizeEvent>
#include <algorithm>

namespace kivo {

ColumnGrid::ColumnGrid(Rule rule, QWidget *parent) : QWidget(parent), m_rule(std::move(rule)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Left and Right step through the cards, Up and Down go to the nearest card of the row above or below (from
    // the row above a short last row, its last card), Home and End to the ends.
    ArrowKeyGroup::grid(this, [this] { return m_items; });
}

void ColumnGrid::setItems(const QList<QWidget *> &items) {
    // An item may be the one whose tap led here: it goes once its event is over.
    for (QWidget *item : std::as_const(m_items)) {
        item->hide();
        item->deleteLater();
    }
    m_items.clear();
    addItems(items);
}

void ColumnGrid::addItems(const QList<QWidget *> &items) {
    for (QWidget *item : items) {
        item->setParent(this);
        item->show();
        m_items.append(item);
    }
    placeInTabChain(this, m_items);
    arrange();
    updateGeometry();
}

int ColumnGrid::columnsFor(int width) const { return std::max(1, m_rule.columns(width)); }

int ColumnGrid::columnCount() const { return columnsFor(width()); }

int ColumnGrid::cellWidthFor(int width) const {
    const int columns = columnsFor(width);
    return std::max(1, (width - m_rule.columnGap * (columns - 1)) / columns);
}

int ColumnGrid::heightForWidth(int width) const {
    if (m_items.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    const int rows = int((m_items.size() + columns - 1) / columns);
    return rows * m_rule.cellHeight(cellWidthFor(width)) + (rows - 1) * m_rule.rowGap;
}

QSize ColumnGrid::sizeHint() const { return {width(), heightForWidth(width())}; }

void ColumnGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

void ColumnGrid::arrange() {
    const int columns = columnsFor(width());
    const int cellWidth = cellWidthFor(width());
    const int cellHeight = m_rule.cellHeight(cellWidth);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const int row = int(i / columns);
        const int column = int(i % columns);
        m_items.at(i)->setGeometry(column * (cellWidth + m_rule.columnGap), row * (cellHeight + m_rule.rowGap),
                                   cellWidth, cellHeight);
    }
    const int needed = heightForWidth(width());
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

} // namespace kivo
