#pragma once

#include "models/cloud/server_cycle.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QHBoxLayout;

namespace kivo {

class ApiService;
class ArrowKeyGroup;
class LoadStateView;

// "购买周期：": the purchase cycles as a scrolling row of cards. Loads them itself; the caller holds the chosen id,
// hands it in and reads the loaded cycles (for a cycle's unit). After a load, while the caller has none, the first
// cycle is reported.
class PurchaseCycleSection : public QWidget {
    Q_OBJECT
public:
    PurchaseCycleSection(ApiService &api, std::function<void(const QString &)> onCycleSelected,
                         QWidget *parent = nullptr);

    void setSelectedCycleId(const QString &cycleId);
    void fetchCycles();

    const QList<cloud::ServerCycle> &cycleList() const { return m_cycles; }
    bool isLoading() const;
    LoadStateView *stateView() const { return m_state; }
    QList<QWidget *> cards() const { return m_cards; }
    static bool isCardSelected(const QWidget *card);

    // The badge of a discount below 1 ("8.5折"); none otherwise.
    static std::optional<QString> discountBadge(const QString &discount);

private:
    void rebuildCards();
    void markSelection();

    ApiService &m_api;
    std::function<void(const QString &)> m_onCycleSelected;
    QString m_selectedId;
    QList<cloud::ServerCycle> m_cycles;
    LoadStateView *m_state = nullptr;
    QHBoxLayout *m_row = nullptr;
    ArrowKeyGroup *m_keys = nullptr;
    QList<QWidget *> m_cards;
    TaskScope m_tasks;
};

} // namespace kivo
