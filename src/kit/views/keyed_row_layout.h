#pragma once

#include "utils/keyed_rows.h"

#include <QBoxLayout>

namespace kivo {

// Puts the rows' widgets into `layout` from its start, in the rows' order. Only added or moved rows change that
// order (a removal leaves the rest as they were), so otherwise the layout is left as it is.
template <typename Widget>
void placeKeyedRows(QBoxLayout *layout, const KeyedRows<Widget *> &rows,
                    const typename KeyedRows<Widget *>::Changes &changes) {
    if (changes.added.isEmpty() && !changes.moved)
        return;
    for (Widget *row : rows.rows())
        layout->removeWidget(row);
    for (qsizetype i = 0; i < rows.size(); ++i)
        layout->insertWidget(int(i), rows.rows().at(i));
}

} // namespace kivo
