#pragma once

#include "server_manage_fixture.h"

#include "dialogs/overlay_dialog.h"
#include "services/local/desktop_platform_service.h"

#include <QJsonArray>

namespace kivo::test {

// The backups page of server "s1" over the fake API server, in the real main window.
class BackupPageFixture : public ServerManageFixture {
protected:
    std::unique_ptr<DesktopPlatformService> platform;
    QStringList suggestedNames; // what the save dialog was offered
    QString savePath;           // what it answers; empty: cancelled
    // The listed server "s1".
    cloud::CloudServerPtr backupRecord;

    static QJsonObject backupJson(const QString &uuid, const QString &name, bool locked = false, qint64 bytes = 1048576,
                                  const QString &createdAt = "2025-03-05T10:20:30") {
        return {{"uuid", uuid},   {"name", name},       {"is_locked", locked},    {"is_successful", true},
                {"bytes", bytes}, {"checksum", "sha1"}, {"created_at", createdAt}};
    }

    [[nodiscard]] bool startBackups(int limit) {
        if (!startFixture())
            return false;
        platform = std::make_unique<DesktopPlatformService>();
        suggestedNames.clear();
        savePath.clear();
        platform->setSaveFilePicker([this](QString, QString name) -> QCoro::Task<QString> {
            suggestedNames.append(name);
            co_return QString(savePath); // a copy: the member stays for the test to read
        });
        backupRecord = makeServer("s1");
        backupRecord->backupLimit = limit;
        setOfflineServers({backupRecord});
        return true;
    }
    // The page's services, with the platform service the downloads save through.
    ServerManageServices backupServices() {
        ServerManageServices s = services();
        s.platform = platform.get();
        return s;
    }
    void stopBackups() {
        stopFixture();
        platform.reset();
    }

    void serveBackups(const QJsonArray &list) {
        server->setReply("GET", "/servers/backups/getBackups/s1", FakeReply::ok(list));
    }
    int loads() const { return server->requests("/servers/backups/getBackups/s1").size(); }

    // Waits until a dialog has its place and size, so clicks land where the user's would.
    static bool settled(const OverlayDialog *dialog) {
        return dialog->isVisible() && !dialog->panel()->size().isEmpty() && dialog->panel()->isVisible();
    }

    // The dialog of that kind that is open and not closing.
    template <typename Dialog> Dialog *openDialog() const {
        for (Dialog *d : window->overlayHost()->findChildren<Dialog *>())
            if (!d->isClosing())
                return d;
        return nullptr;
    }
};

} // namespace kivo::test
