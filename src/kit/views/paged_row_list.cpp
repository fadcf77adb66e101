#include "views/paged_row_list.h"

#include "controls/tab_order.h"
#include "views/busy_spinner.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kivo {

PagedRowList::PagedRowList(int threshold, Qt::ScrollBarPolicy scrollBar, QWidget *parent)
    : QScrollArea(parent), m_threshold(threshold), m_content(new QWidget), m_column(new QVBoxLayout(m_content)),
      m_spinner(new QWidget(m_content)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(scrollBar);
    m_content->setObjectName(QStringLiteral("pagedRowListContent"));
    m_column->setContentsMargins(8, 4, 8, 4);
    m_column->setSpacing(0);
    m_spinner->setObjectName(QStringLiteral("pagedRowListSpinner"));
    m_spinner->setFixedHeight(40);
    auto *spinnerRow = new QHBoxLayout(m_spinner);
    spinnerRow->addWidget(new BusySpinner(20, 2, std::nullopt, m_spinner), 0, Qt::AlignCenter);
    m_spinner->hide();
    m_column->addWidget(m_spinner);
    m_column->addStretch();
    setWidget(m_content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PagedRowList::onScroll);
}

void PagedRowList::setRows(const QList<QWidget *> &rows) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QWidget *row = rows.at(i);
        if (m_column->indexOf(row) != i) {
            m_column->removeWidget(row);
            m_column->insertWidget(int(i), row);
        }
        row->show();
    }
    // Rows of a later page (or a reload) come after the controls built with the page; Tab follows the column.
    followInTabOrder(this, rows);
    // Only growth asks again: a failed page leaves the rows as they were and must not retry in a loop.
    const bool grew = rows.size() > m_rowCount;
    m_rowCount = rows.size();
    if (grew)
        QTimer::singleShot(0, this, &PagedRowList::checkEndInView);
}

void PagedRowList::checkEndInView() {
    if (isVisible() && m_column->sizeHint().height() - viewport()->height() <= m_threshold)
        emit nearEnd();
}

void PagedRowList::setSpinnerShown(bool shown) { m_spinner->setVisible(shown); }

void PagedRowList::wheelEvent(QWheelEvent *event) {
    const int before = verticalScrollBar()->value();
    QScrollArea::wheelEvent(event);
    // Scrolling that moved the bar has asked already (onScroll).
    if (event->angleDelta().y() < 0 && verticalScrollBar()->value() == before &&
        before >= verticalScrollBar()->maximum() - m_threshold)
        emit nearEnd();
}

void PagedRowList::onScroll(int value) {
    if (value >= verticalScrollBar()->maximum() - m_threshold)
        emit nearEnd();
}

} // namespace kivo
