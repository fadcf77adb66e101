#include "cloud_server/server_manage/launch_settings/card_grid.h"

#include "theme/tokens/spacing.h"

#include <QGridLayout>

namespace kivo {

CardGrid::CardGrid(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(tokens::spacing().l);
}

void CardGrid::setCards(const QList<QWidget *> &cards) {
    for (QWidget *card : std::as_const(m_cards))
        if (!cards.contains(card))
            card->deleteLater();
    m_cards = cards;
    for (QWidget *card : cards)
        card->setParent(this);
    arrange();
}

void CardGrid::setTwoColumns(bool twoColumns) {
    if (twoColumns == m_twoColumns)
        return;
    m_twoColumns = twoColumns;
    arrange();
}

void CardGrid::arrange() {
    for (QWidget *card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    const int columns = m_twoColumns ? 2 : 1;
    for (int i = 0; i < m_cards.size(); ++i) {
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
        m_cards[i]->show();
    }
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, columns == 2 ? 1 : 0);
}

} // namespace kivo
