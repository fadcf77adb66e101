#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "controls/tap_area.h"
#include "routes/app_router.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

// How a planted control takes its click.
enum class Handler { release, press, filter, event, tapOn };

// A control made as none must be: it acts on a click (it counts the clicks on its own label) by a handler of its
// own, whatever its pointer. Only the kit's clickable (tapOn) makes it a control the keys reach too.
class PlantedControl : public QWidget {
public:
    PlantedControl(Handler handler, Qt::CursorShape cursor, bool tabStop, QWidget *parent)
        : QWidget(parent), m_handler(handler) {
        setObjectName(QStringLiteral("plantedControl"));
        setCursor(cursor);
        setAutoFillBackground(true);
        if (tabStop)
            setFocusPolicy(Qt::TabFocus);
        m_count = new QLabel(QStringLiteral("0"), this);
        m_count->setGeometry(4, 4, 40, 20);
        if (handler == Handler::filter)
            installEventFilter(new ReleaseWatcher([this] { count(); }, this));
        if (handler == Handler::tapOn)
            tapOn(this, [this] { count(); });
    }

protected:
    void mousePressEvent(QMouseEvent *e) override {
        if (m_handler == Handler::press)
            count();
        else
            QWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (m_handler == Handler::release)
            count();
        else
            QWidget::mouseReleaseEvent(e);
    }
    bool event(QEvent *e) override {
        if (m_handler == Handler::event && e->type() == QEvent::MouseButtonRelease) {
            count();
            return true;
        }
        return QWidget::event(e);
    }

private:
    class ReleaseWatcher : public QObject {
    public:
        ReleaseWatcher(std::function<void()> onRelease, QObject *parent)
            : QObject(parent), m_onRelease(std::move(onRelease)) {}

    protected:
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::MouseButtonRelease)
                m_onRelease();
            return false;
        }

    private:
        std::function<void()> m_onRelease;
    };

    void count() { m_count->setText(QString::number(m_count->text().toInt() + 1)); }

    Handler m_handler;
    QLabel *m_count;
};

} // namespace

// The crawl's rules hold for what a page holds, however it is made: a control planted in a real page that acts on a
// click without the kit's clickable is found by what its click does, whatever its pointer and its handler, and a
// held key acts once.
class TestCrawlRules : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    // The store page with a control planted on it, planted again whenever the page is made anew.
    CrawlPlace plantedPlace(Handler handler, Qt::CursorShape cursor, bool tabStop) {
        CrawlPlace place = crawler->route(QStringLiteral("/store"));
        AppRouter *router = ui.router.get();
        place.ready = [router, handler, cursor, tabStop] {
            QWidget *page = router->currentPage();
            if (!page)
                return false;
            // By name: the class has no meta-object of its own to find it by.
            if (!page->findChild<QWidget *>(QStringLiteral("plantedControl"))) {
                auto *planted = new PlantedControl(handler, cursor, tabStop, page);
                planted->setGeometry(page->width() - 80, page->height() - 60, 60, 40);
                planted->show();
                planted->raise();
            }
            return true;
        };
        return place;
    }
    static QStringList faultsAbout(const QStringList &faults, const QString &what) {
        QStringList about;
        for (const QString &line : faults)
            if (line.contains(what))
                about << line;
        return about;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    // A crawl of its own for each row: what an earlier crawl learnt about the page's widgets is not this one's.
    void init() {
        // The old one goes first: each holds the log's handler while it lives.
        crawler.reset();
        crawler = std::make_unique<ClientCrawler>(ui);
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    void aPlantedPlainControlFailsTheSweep_data() {
        QTest::addColumn<int>("handler");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("tabStop");
        QTest::addColumn<QString>("fault"); // empty: none about it
        const QString noTab = QStringLiteral("answers a click but Tab never reaches it");
        QTest::newRow("release, arrow") << int(Handler::release) << int(Qt::ArrowCursor) << false << noTab;
        QTest::newRow("press, pointing hand") << int(Handler::press) << int(Qt::PointingHandCursor) << false << noTab;
        QTest::newRow("filter, forbidden") << int(Handler::filter) << int(Qt::ForbiddenCursor) << false << noTab;
        QTest::newRow("event(), I-beam") << int(Handler::event) << int(Qt::IBeamCursor) << false << noTab;
        QTest::newRow("release, a tab stop without keys")
            << int(Handler::release) << int(Qt::ArrowCursor) << true << QStringLiteral("ignores Enter");
        QTest::newRow("the kit's clickable") << int(Handler::tapOn) << int(Qt::ArrowCursor) << false << QString();
    }
    void aPlantedPlainControlFailsTheSweep() {
        QFETCH(int, handler);
        QFETCH(int, cursor);
        QFETCH(bool, tabStop);
        QFETCH(QString, fault);
        // The control of the row before goes with its row.
        if (QWidget *page = ui.router->currentPage())
            delete page->findChild<QWidget *>(QStringLiteral("plantedControl"));
        crawler->crawl(plantedPlace(Handler(handler), Qt::CursorShape(cursor), tabStop));
        const QStringList faults = crawler->takeFaults();
        const QStringList about = faultsAbout(faults, QStringLiteral("plantedControl"));
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY2(!about.isEmpty(), qPrintable(QStringLiteral("no fault about the planted control; faults: ") +
                                              faults.join(QLatin1Char('\n'))));
        QVERIFY2(about.join(QLatin1Char('\n')).contains(fault), qPrintable(about.join(QLatin1Char('\n'))));
        // Nothing else on the page is at fault.
        QCOMPARE(faultsAbout(faults, QString()).size(), about.size());
    }
};

KIVO_TEST(TestCrawlRules)
#include "test_crawl_rules.moc"
