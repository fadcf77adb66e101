#pragma once

#include <QList>
#include <QWidget>
#include <functional>

namespace kivo {

// Cards in columns that share the width: the column count and the cells' height follow from the width. The
// arrows move the focus between the cards that take it, up and down by rows.
class ColumnGrid : public QWidget {
    Q_OBJECT
public:
    struct Rule {
        std::function<int(int width)> columns; // at least 1 is used
        std::function<int(int cellWidth)> cellHeight;
        int columnGap = 0;
        int rowGap = 0;
    };

    explicit ColumnGrid(Rule rule, QWidget *parent = nullptr);

    void setItems(const QList<QWidget *> &items); // the earlier items are deleted
    void addItems(const QList<QWidget *> &items);
    const QList<QWidget *> &items() const { return m_items; }
    int columnCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int columnsFor(int width) const;
    int cellWidthFor(int width) const;
    void arrange();

    Rule m_rule;
    QList<QWidget *> m_items;
};

} // namespace kivo
