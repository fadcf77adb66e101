#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"

#include "api/game/game_class_api.h"
#include "pages/game/carousel_announcement_section.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_page.h"

#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

// An owner (a page, a dialog, a service) that starts a task awaiting `path` as it is made.
struct MidWaitCase {
    QString method;
    QString path;
    std::function<QObject *(SignedInFixture &, QWidget *window)> make;
};

QWidget *shown(QWidget *w) {
    w->resize(1000, 640);
    w->show();
    return w;
}

const QMap<QString, MidWaitCase> &midWaitCases() {
    static const QMap<QString, MidWaitCase> cases{
        {QStringLiteral("games of a class"),
         {QStringLiteral("GET"), QStringLiteral("/game/searchGameList"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              auto *page = new CategoryGamePage(QStringLiteral("c1"), QStringLiteral("动作"), std::nullopt,
                                                GameClassApi(fx.core().api), fx.app.navigator, fx.services().images);
              page->setParent(window);
              return shown(page);
          }}},
        {QStringLiteral("game classes"),
         {QStringLiteral("GET"), QStringLiteral("/gameClass/getGameClass"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shown(new GamePage(GameClassApi(fx.core().api), fx.app.navigator, window));
          }}},
        {QStringLiteral("game notices"),
         {QStringLiteral("GET"), QStringLiteral("/gameNotice/getNoticeList"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shown(new CarouselAnnouncementSection({}, {}, GameClassApi(fx.core().api), fx.services().toaster,
                                                           fx.services().images, window));
          }}},
    };
    return cases;
}

enum class Reply { never, late };

} // namespace

// An owner that goes while its task waits for a reply: the request is aborted, the task never runs on into the gone
// owner (AddressSanitizer would see it), and nothing of it is left behind (LeakSanitizer), whether the reply would
// never have come or comes later.
class TestOwnersGoneMidWait : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<KitWindow> kit;

private slots:
    // One window for all rows: each row's owners are deleted by the row itself.
    void initTestCase() {
        fx.setUp();
        fx.signIn();
        kit = std::make_unique<KitWindow>();
    }
    void cleanupTestCase() {
        kit.reset();
        fx.tearDown();
    }

    void theRequestEndsWithItsOwner_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Reply>("reply");
        for (const QString &name : midWaitCases().keys()) {
            QTest::newRow(qPrintable(name + QStringLiteral(", reply never comes"))) << name << Reply::never;
            QTest::newRow(qPrintable(name + QStringLiteral(", reply comes late"))) << name << Reply::late;
        }
    }
    void theRequestEndsWithItsOwner() {
        QFETCH(QString, name);
        QFETCH(Reply, reply);
        const MidWaitCase &c = midWaitCases()[name];
        fx.server.clearRequests();
        // Whatever else the owner asks for is answered empty.
        fx.server.setFallback([](const RecordedRequest &) { return FakeReply::ok(QJsonArray()); });
        Gate gate;
        fx.server.setReply(c.method, c.path,
                           reply == Reply::never ? FakeReply::silence() : FakeReply::ok(QJsonArray()).heldBy(&gate));
        const QStringList abandonedBefore = fx.server.abandonedPaths();
        QPointer<QObject> owner = c.make(fx, kit->window.get());
        QTRY_COMPARE(fx.server.requestCount(c.path), 1);

        delete owner;
        QTRY_COMPARE(fx.server.abandonedPaths().count(c.path), abandonedBefore.count(c.path) + 1);
        gate.release();
        // The client goes on: the same request made again is answered.
        fx.server.setReply(c.method, c.path, FakeReply::ok(QJsonArray()));
        QPointer<QObject> next = c.make(fx, kit->window.get());
        QTRY_COMPARE(fx.server.requestCount(c.path), 2);
        delete next;
    }
};

KIVO_TEST(TestOwnersGoneMidWait)
#include "test_owners_gone_mid_wait.moc"
