#pragma once

#include "utils/keyed_rows.h"

#include <QList>
#include <QScrollArea>

class QVBoxLayout;

namespace kivo {

// A scrolling column of rows that grows page by page: a spinner row at its end while a page loads, and
// nearEnd() when the member scrolls within `threshold` pixels of the end (or turns the wheel down there), or
// when grown rows still leave the end in view (nothing to scroll would leave the next page unasked for).
class PagedRowList : public QScrollArea {
    Q_OBJECT
public:
    PagedRowList(int threshold, Qt::ScrollBarPolicy scrollBar, QWidget *parent = nullptr);

    // The widget rows are parented to.
    QWidget *content() const { return m_content; }
    // Puts the given rows (children of content()) in this order; rows left out are not touched.
    void setRows(const QList<QWidget *> &rows);
    // Brings `rows` to `items` in place: new keys get a row from `make`, every row gets `apply(row, item)`,
    // rows of keys that left are deleted.
    template <typename Row, typename Item, typename KeyOf, typename Make, typename Apply>
    void sync(KeyedRows<Row *> &rows, const QList<Item> &items, KeyOf keyOf, Make make, Apply apply) {
        const auto changes = rows.sync(
            items, keyOf,
            [&](const Item &item) {
                Row *row = make(item);
                apply(row, item);
                return row;
            },
            apply);
        for (Row *gone : changes.removed)
            delete gone;
        setRows(QList<QWidget *>(rows.rows().cbegin(), rows.rows().cend()));
    }
    void setSpinnerShown(bool shown);
    QWidget *spinnerRow() const { return m_spinner; }

signals:
    void nearEnd();

protected:
    // A wheel turned down with the end in view asks again: a failed page has nothing left to scroll to it.
    void wheelEvent(QWheelEvent *event) override;

private:
    void onScroll(int value);
    void checkEndInView();

    int m_threshold;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QWidget *m_spinner;
    qsizetype m_rowCount = 0;
};

} // namespace kivo
