#pragma once

#include "pages/updating_app/updating_page.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace kivo {

class UpdateCheckService;

// The root view of the update screen: its own application with UpdatingPage as the only page.
class UpdatingApp : public QWidget {
    Q_OBJECT
public:
    // Checks and downloads through `service`.
    UpdatingApp(UpdateCheckService &service, UpdateStatus status,
                std::optional<VersionCheckResult> result = std::nullopt, QWidget *parent = nullptr);

    UpdatingPage *page() const { return m_page; }

    // The start-up's check: the updating screen when the server offers a newer version, null otherwise.
    // A failed check throws; the start-up logs it and goes on.
    static QCoro::Task<QWidget *> checkForUpdate(UpdateCheckService *service);

private:
    UpdatingPage *m_page = nullptr;
};

} // namespace kivo
