#pragma once

#include <QWidget>

namespace kivo {

// The loading placeholder of friend lists: a grid of friend-card placeholders that does not scroll.
class FriendListSkeleton : public QWidget {
    Q_OBJECT
public:
    FriendListSkeleton(int columns, int rows, QWidget *parent = nullptr);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // Rebuilds the cells when the count of columns changes.
    void setColumns(int columns);

private:
    void build();

    int m_columns;
    int m_rows;
};

} // namespace kivo
