#include "pages/updating_app/updating_app.h"

#include "services/update_check_service.h"

#include <QLocale>
#include <QVBoxLayout>

namespace kivo {

UpdatingApp::UpdatingApp(UpdateCheckService &service, UpdateStatus status, std::optional<VersionCheckResult> result,
                         QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("updatingApp"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new UpdatingPage(status, std::move(result), this);
    m_page->environment().service = &service;
    layout->addWidget(m_page);
}

QCoro::Task<QWidget *> UpdatingApp::checkForUpdate(UpdateCheckService *service) {
    auto checking = service->checkUpdate();
    const VersionCheckResult result = co_await checking;
    if (!result.isUpdate)
        co_return nullptr;
    co_return new UpdatingApp(*service, UpdateStatus::updating, result);
}

} // namespace kivo
