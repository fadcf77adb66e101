#pragma once

#include <QList>
#include <QWidget>

namespace kivo {

class IntegrationCardSkeleton;

// What the mod-pack picker shows while its first page loads: four mod-pack cards in a wrapping grid.
class IntegrationGridSkeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 4;

    explicit IntegrationGridSkeleton(QWidget *parent = nullptr);

    QList<IntegrationCardSkeleton *> cards() const { return m_cards; }

private:
    QList<IntegrationCardSkeleton *> m_cards;
};

} // namespace kivo
