#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace kivo {

// Cards two by two (equal width, each row as tall as its taller card) or one per row, 16 pixels apart.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    explicit CardGrid(QWidget *parent = nullptr);

    // Replaces the cards; the grid takes them.
    void setCards(const QList<QWidget *> &cards);
    const QList<QWidget *> &cards() const { return m_cards; }
    void setTwoColumns(bool twoColumns);
    bool isTwoColumns() const { return m_twoColumns; }

private:
    void arrange();

    QGridLayout *m_grid;
    QList<QWidget *> m_cards;
    bool m_twoColumns = false;
};

} // namespace kivo
