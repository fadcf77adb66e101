#pragma once

#include <QList>
#include <QScrollArea>

namespace kivo {

class CycleCardSkeleton;

// What the purchase-cycle section shows while the cycles load: five cycle cards in a row that scrolls sideways.
class CycleGridSkeleton : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kCount = 5;

    explicit CycleGridSkeleton(QWidget *parent = nullptr);

    QList<CycleCardSkeleton *> cards() const { return m_cards; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<CycleCardSkeleton *> m_cards;
};

} // namespace kivo
