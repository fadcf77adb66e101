#pragma once

#include "dev_server_process.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include <QObject>
#include <QTest>
#include <memory>

namespace kivo::test {

// The rented-server crawl classes start alike: the client against the development server, on the servers' home.
class CloudCrawlTest : public QObject {
    Q_OBJECT

protected:
    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
        QVERIFY(crawler->openCloudServerHome());
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }
};

} // namespace kivo::test
