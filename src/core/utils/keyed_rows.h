#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

// The rows of a list shown in place: each key keeps its row across updates, so only new keys make rows
// and only keys that left lose theirs. Row is whatever the view keeps per item (a widget, a record).
template <typename Row> class KeyedRows {
public:
    struct Changes {
        QList<Row> added;
        QList<Row> removed; // out of the list; the caller disposes of them
        bool moved = false; // a kept row changed its place
    };

    // Brings the rows to `items`, in their order. `make(item)` gives the row of a new key; `update(row, item)`
    // runs for every kept row (it compares and touches only what changed). A key listed twice gets one row,
    // at its first place.
    template <typename Item, typename KeyOf, typename Make, typename Update>
    Changes sync(const QList<Item> &items, KeyOf keyOf, Make make, Update update) {
        Changes changes;
        QHash<QString, qsizetype> oldPlace;
        for (qsizetype i = 0; i < m_keys.size(); ++i)
            oldPlace.insert(m_keys[i], i);
        QList<Row> rows;
        QStringList keys;
        QHash<QString, qsizetype> placed;
        qsizetype lastKept = -1;
        for (const Item &item : items) {
            const QString key = keyOf(item);
            if (placed.contains(key))
                continue;
            placed.insert(key, keys.size());
            const auto old = oldPlace.constFind(key);
            if (old == oldPlace.cend()) {
                rows.append(make(item));
                changes.added.append(rows.last());
            } else {
                rows.append(m_rows[*old]);
                update(rows.last(), item);
                // Kept rows out of their old relative order mean something moved.
                changes.moved |= *old < lastKept;
                lastKept = *old;
            }
            keys.append(key);
        }
        for (qsizetype i = 0; i < m_keys.size(); ++i)
            if (!placed.contains(m_keys[i]))
                changes.removed.append(m_rows[i]);
        m_rows = std::move(rows);
        m_keys = std::move(keys);
        return changes;
    }

    const QList<Row> &rows() const { return m_rows; }
    const QStringList &keys() const { return m_keys; }
    qsizetype size() const { return m_rows.size(); }

private:
    QList<Row> m_rows;
    QStringList m_keys;
};

} // namespace kivo
