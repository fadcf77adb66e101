#include "services/cloud_server/cloud_server_provider.h"

#include "services/cloud_server/cloud_server_web_socket_service.h"

#include <QDebug>

namespace kivo {

CloudServerProvider::CloudServerProvider(QObject *parent) : QObject(parent) {}

CloudServerProvider::~CloudServerProvider() = default;

void CloudServerProvider::attach(CloudServerWebSocketService &service) {
    m_service = &service;
    connect(&service, &CloudServerWebSocketService::serverUpdated, this,
            [this](const QString &id) { serverUpdated(id); });
    setConnectionHooks([&service] { service.disconnectAll(); }, [&service] { service.setServers({}); });
}

void CloudServerProvider::setConnectionHooks(std::function<void()> disconnectAll, std::function<void()> clearServers) {
    m_disconnectAll = std::move(disconnectAll);
    m_clearServers = std::move(clearServers);
}

QList<cloud::CloudServerConstPtr> CloudServerProvider::servers() const {
    QList<cloud::CloudServerConstPtr> records;
    if (!m_service)
        return records;
    const QList<cloud::CloudServerPtr> all = m_service->servers();
    records.reserve(all.size());
    for (const auto &record : all)
        records.append(record);
    return records;
}

cloud::CloudServerConstPtr CloudServerProvider::getServerById(const QString &id) const {
    return m_service ? m_service->getServerById(id) : nullptr;
}

void CloudServerProvider::setServers(const QList<cloud::CloudServerPtr> &servers) {
    if (m_service)
        m_service->setServers(servers);
    notify();
}

void CloudServerProvider::setLoading(bool loading) {
    m_loading = loading;
    notify();
}

void CloudServerProvider::setErrorMessage(const QString &text) {
    m_errorMessage = text;
    notify();
}

void CloudServerProvider::disconnectAll() {
    if (m_disconnectAll)
        m_disconnectAll();
}

void CloudServerProvider::resetServers() {
    if (m_clearServers)
        m_clearServers();
    m_loading = false;
    m_errorMessage.clear();
    notify();
}

void CloudServerProvider::updateLaunchSettings(const QString &serverId, const cloud::LaunchSettingsChange &change) {
    if (m_service)
        m_service->updateLaunchSettings(serverId, change);
}

void CloudServerProvider::serverUpdated(const QString &serverId) { notify(serverId); }

QCoro::Task<> CloudServerProvider::uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                                               std::function<void()> onDone) {
    try {
        co_await m_uploads->uploadFiles(std::move(serverId), std::move(remoteFolder), std::move(files),
                                        std::move(onDone));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error uploading files: ") + QString::fromUtf8(e.what());
        throw;
    }
}

void CloudServerProvider::cancelFileUpload(const QString &uploadId) {
    m_uploads->cancelUpload(uploadId);
    notify();
}

void CloudServerProvider::cancelAllFileUploads() {
    m_uploads->cancelAllUploads();
    notify();
}

void CloudServerProvider::notify(const QString &serverId) {
    if (serverId.isEmpty())
        m_listChanged = true;
    else if (!m_changedIds.contains(serverId))
        m_changedIds.append(serverId);
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(this, &CloudServerProvider::flush, Qt::QueuedConnection);
}

void CloudServerProvider::flush() {
    m_flushScheduled = false;
    const QStringList ids = std::exchange(m_changedIds, {});
    for (const QString &id : ids)
        emit serverChanged(id);
    if (std::exchange(m_listChanged, false))
        emit listChanged();
    emit changed();
}

} // namespace kivo
