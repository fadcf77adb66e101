#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "pages/frp/frp_page.h"
#include "routes/app_router.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The port-forwarding page in the signed-in frame, dark and light, under tests/gallery/ of the build tree:
// its top, its middle and its questions with one answer open.
class TestFrpGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    FrpPage *page() { return qobject_cast<FrpPage *>(ui.router->currentPage()); }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        ui.router->go(QStringLiteral("/frp"));
        QTRY_VERIFY(page());
    }
    void cleanupTestCase() { ui.stop(); }

    void shots() {
        FrpPage *frp = page();
        QVERIFY(ui.shoot(QStringLiteral("frp_top")));
        QScrollBar *bar = frp->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        QVERIFY(ui.shoot(QStringLiteral("frp_middle")));
        const int closedHeight = bar->maximum();
        QTest::mouseClick(frp->faqHeaders().at(1), Qt::LeftButton);
        QTRY_VERIFY(frp->faqAnswers().at(1)->isVisible());
        QTRY_VERIFY(bar->maximum() > closedHeight);
        bar->setValue(bar->maximum());
        QVERIFY(ui.shoot(QStringLiteral("frp_questions")));
    }
};

KIVO_TEST(TestFrpGallery)
#include "test_frp_gallery.moc"
