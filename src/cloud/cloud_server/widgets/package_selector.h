#pragma once

#include "cloud_server/widgets/egg_selector.h"
#include "cloud_server/widgets/integration_selector.h"
#include "models/cloud/server_type.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace kivo {

class ApiService;
class ImageLoader;

// The deployment kinds as tabs over the official packages or the mod packs of a game. The caller holds the kind
// and both ids and hands them in; switching the tab makes the other selector anew.
class PackageSelector : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<cloud::ServerType> serverTypes;
        std::function<void(const QString &)> onPackageTypeChanged;
        std::function<void(const QString &)> onEggSelected;
        std::function<void(const QString &)> onIntegrationSelected;
        int searchDelayMs = 300;
    };
    struct State {
        QString packageType;
        std::optional<QString> eggId;
        std::optional<QString> integrationId;
        QString nestId;
    };

    PackageSelector(ApiService &api, ImageLoader *images, Options options, QWidget *parent = nullptr);

    void setState(const State &state);

    QList<QWidget *> tabs() const { return m_tabs; }
    static bool isTabSelected(const QWidget *tab);
    EggSelector *eggSelector() const { return m_eggs; }
    IntegrationSelector *integrationSelector() const { return m_integrations; }

private:
    ApiService &m_api;
    ImageLoader *m_images;
    Options m_options;
    State m_state;
    bool m_first = true;
    QList<QWidget *> m_tabs;
    QVBoxLayout *m_body = nullptr;
    QPointer<EggSelector> m_eggs;
    QPointer<IntegrationSelector> m_integrations;
};

} // namespace kivo
