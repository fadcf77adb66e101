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
        QList<Row> rows;
        QStringList keys;
        rows.reserve(items.size());
        keys.reserve(items.size());
        // A list mostly changes at its ends: the keys still in their places are matched without hashing.
        qsizetype same = 0;
        for (const qsizetype shorter = qMin(items.size(), m_keys.size()); same < shorter; ++same) {
            if (keyOf(items[same]) != m_keys[same])
                break;
            rows.append(m_rows[same]);
            keys.append(m_keys[same]);
            update(rows.last(), items[same]);
        }
        // The rest: the old places come from the index, which holds every key's place in the last list.
        QHash<QString, qsizetype> placed; // keys placed after the kept start
        qsizetype lastKept = same - 1;
        for (qsizetype i = same; i < items.size(); ++i) {
            const Item &item = items[i];
            QString key = keyOf(item);
            const auto old = m_index.constFind(key);
            // Listed before: in the kept start, or earlier in the rest.
            if ((old != m_index.cend() && *old < same) || placed.contains(key))
                continue;
            placed.insert(key, keys.size());
            if (old == m_index.cend()) {
                rows.append(make(item));
                changes.added.append(rows.last());
            } else {
                rows.append(m_rows[*old]);
                update(rows.last(), item);
                // Kept rows out of their old relative order mean something moved.
                changes.moved |= *old < lastKept;
                lastKept = *old;
            }
            keys.append(std::move(key));
        }
        for (qsizetype i = same; i < m_keys.size(); ++i) {
            if (!placed.contains(m_keys[i])) {
                changes.removed.append(m_rows[i]);
                m_index.remove(m_keys[i]);
            }
        }
        for (auto it = placed.cbegin(); it != placed.cend(); ++it)
            m_index.insert(it.key(), it.value());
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
    QHash<QString, qsizetype> m_index; // each key's place in m_keys
};

} // namespace kivo
