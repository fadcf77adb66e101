#pragma once

#include "../server_manage_fixture.h"

#include "cloud_server/server_manage/files/click_timer.h"
#include "services/cloud_server/uploading_files_notifier.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

namespace kivo::test {

// A click window the test closes by hand.
class ManualClickTimer : public ClickTimer {
public:
    void start(int ms, std::function<void()> onTimeout) override {
        lastMs = ms;
        m_pending = std::move(onTimeout);
    }
    void stop() override { m_pending = {}; }
    bool isActive() const override { return bool(m_pending); }
    void fire() {
        auto pending = std::move(m_pending);
        m_pending = {};
        if (pending)
            pending();
    }
    int lastMs = 0;

private:
    std::function<void()> m_pending;
};

// The file manager over the fake API server: listings are scripted per folder.
class FilesFixture : public ServerManageFixture {
protected:
    QMap<QString, QJsonArray> listings;
    QMap<QString, int> listingFailures; // folder -> HTTP envelope status to fail with
    UploadingFilesNotifier rows;

    static QJsonObject entry(const QString &name, const QString &type, qint64 size = 100,
                             qint64 modified = 1709622240) {
        return QJsonObject{{"type", type},     {"file_size", size}, {"last_modified", modified},
                           {"basename", name}, {"extension", ""},   {"url", QJsonValue::Null}};
    }

    void serveListings() {
        server->setHandler("GET", "/servers/files/getFilesList", [this](const RecordedRequest &request) {
            const QString path = request.query.queryItemValue("path", QUrl::FullyDecoded);
            if (listingFailures.contains(path))
                return FakeReply::fail(listingFailures[path], "读取失败");
            return FakeReply::ok(listings.value(path));
        });
    }

    int listingRequests(const QString &path) const {
        int n = 0;
        for (const auto &request : server->requests("/servers/files/getFilesList"))
            n += request.query.queryItemValue("path", QUrl::FullyDecoded) == path;
        return n;
    }

    ServerManageServices fileServices() {
        ServerManageServices s = services();
        s.uploadingFiles = &rows;
        return s;
    }
};

} // namespace kivo::test
