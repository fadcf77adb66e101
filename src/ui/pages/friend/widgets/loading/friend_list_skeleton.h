#pragma once

#include <QWidget>

namespace kivo {

// The loading placeholder of friend lists, neither form scrolling: a grid of friend-card placeholders, or
// the list form of plain rows (a circle, two text bars and a small square).
class FriendListSkeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListRows = 10;
    static constexpr int kListRowHeight = 52;

    FriendListSkeleton(int columns, int rows, QWidget *parent = nullptr);
    // The list form.
    explicit FriendListSkeleton(QWidget *parent = nullptr);

    bool isListForm() const { return m_listForm; }

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // Rebuilds the cells when the count of columns changes.
    void setColumns(int columns);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();

    int m_columns;
    int m_rows;
    bool m_listForm = false;
};

} // namespace kivo
