#include "recording_fakes.h"
#include "test_registry.h"

#include "pages/frp/frp_page.h"

#include <QAbstractButton>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestFrpPage : public QObject {
    Q_OBJECT

private slots:
    // Each question opens and closes its own answer; the others stay as they were.
    void questionsOpenTheirOwnAnswer() {
        FrpPage page;
        page.resize(1000, 800);
        page.show();
        const auto headers = page.faqHeaders();
        const auto answers = page.faqAnswers();
        QVERIFY(headers.size() >= 2);
        QCOMPARE(answers.size(), headers.size());
        for (QWidget *answer : answers)
            QVERIFY(!answer->isVisible());
        QTest::mouseClick(headers.at(0), Qt::LeftButton);
        QTest::mouseClick(headers.at(1), Qt::LeftButton);
        QVERIFY(answers.at(0)->isVisible());
        QVERIFY(answers.at(1)->isVisible());
        QTest::mouseClick(headers.at(0), Qt::LeftButton);
        QVERIFY(!answers.at(0)->isVisible());
        QVERIFY(answers.at(1)->isVisible());
    }

    void startButtonGoesNowhere() {
        RecordingNavigator navigator;
        FrpPage page;
        page.show();
        QVERIFY(page.startButton());
        QTest::mouseClick(page.startButton(), Qt::LeftButton);
        QVERIFY(navigator.paths.isEmpty());
    }
};

KIVO_TEST(TestFrpPage)
#include "test_frp_page.moc"
