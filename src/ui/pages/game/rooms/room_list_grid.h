#pragma once

#include <QList>
#include <QWidget>

namespace kivo {

class RoomListCard;

// Lays a game's room cards out in columns of about 320 pixels; its height follows its width.
class RoomListGrid : public QWidget {
public:
    static constexpr qreal kNominalCell = 320;
    static constexpr qreal kGap = 12;
    static constexpr int kMargin = 16;

    explicit RoomListGrid(QWidget *parent);

    // The column rule for the width inside the margins.
    static int columnsFor(qreal width);
    static qreal cellWidthFor(qreal width);

    void setCards(QList<RoomListCard *> cards);
    const QList<RoomListCard *> &cards() const { return m_cards; }
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static qreal inner(int width);
    void relayout();

    QList<RoomListCard *> m_cards;
};

} // namespace kivo
