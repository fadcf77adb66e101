#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "models/cloud/egg.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class ArrowKeyGroup;
class ImageLoader;
class LoadStateView;
class WrapLayout;

// The picture cards of a game's official deployment packages. Loads them itself; the caller holds the chosen
// id (decimal text) and hands it in. After a load, while the caller has none, the first is reported once.
class EggSelector : public QWidget {
    Q_OBJECT
public:
    EggSelector(ApiService &api, ImageLoader *images, QString nestId,
                std::function<void(const QString &)> onEggSelected, QWidget *parent = nullptr);

    void setEggId(const std::optional<QString> &eggId);
    // Another game loads again.
    void setNestId(const QString &nestId);
    void fetchEggs();

    const QList<cloud::Egg> &eggs() const { return m_eggs; }
    bool isLoading() const;
    LoadStateView *stateView() const { return m_state; }
    QList<QWidget *> cards() const { return m_cards; }
    static bool isCardSelected(const QWidget *card);

    static constexpr int kCardWidth = cloud_metrics::kEggCardWidth;
    static constexpr int kCardHeight = cloud_metrics::kEggCardHeight;

private:
    void rebuildCards();
    void markSelection();

    ApiService &m_api;
    ImageLoader *m_images;
    QString m_nestId;
    std::function<void(const QString &)> m_onEggSelected;
    std::optional<QString> m_eggId;
    QList<cloud::Egg> m_eggs;
    LoadStateView *m_state = nullptr;
    WrapLayout *m_flow = nullptr;
    ArrowKeyGroup *m_keys = nullptr;
    QList<QWidget *> m_cards;
    TaskScope m_tasks;
};

} // namespace kivo
