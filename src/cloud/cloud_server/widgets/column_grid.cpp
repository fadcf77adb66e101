#include "cloud_server/widgets/column_grid.h"

#include "cloud_server/widgets/tab_chain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>

namespace kivo {

ColumnGrid::ColumnGrid(Rule rule, QWidget *parent) : QWidget(parent), m_rule(std::move(rule)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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
        item->installEventFilter(this);
        item->show();
        m_items.append(item);
    }
    placeInTabChain(this, m_items);
    arrange();
    updateGeometry();
}

bool ColumnGrid::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const qsizetype at = m_items.indexOf(static_cast<QWidget *>(watched));
    if (at < 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const qsizetype columns = columnCount();
    const qsizetype last = m_items.size() - 1;
    qsizetype target = at;
    switch (key->key()) {
    case Qt::Key_Left:
        target = at - 1;
        break;
    case Qt::Key_Right:
        target = at + 1;
        break;
    case Qt::Key_Up:
        target = at - columns;
        break;
    case Qt::Key_Down:
        // From the row above a short last row, down goes to its last item.
        target = at / columns < last / columns ? std::min(at + columns, last) : at;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    default:
        return false;
    }
    key->accept();
    QWidget *next = m_items.value(std::clamp<qsizetype>(target, 0, last));
    if (next && next->focusPolicy() & Qt::TabFocus && next != QApplication::focusWidget())
        next->setFocus(target < at ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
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
