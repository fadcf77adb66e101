#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "pages/frp/frp_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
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

    // In a narrow window the texts wrap inside their columns and the page scrolls down, never sideways;
    // the pictures keep their places beside the texts.
    void aNarrowWindowWrapsAndScrolls() {
        FrpPage page;
        page.resize(760, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget *content = page.widget();
        QTRY_VERIFY(page.verticalScrollBar()->maximum() > 0);
        QVERIFY(content->width() <= page.viewport()->width());
        for (QLabel *label : content->findChildren<QLabel *>()) {
            if (!label->isVisible())
                continue;
            const QRect box(label->mapTo(content, QPoint(0, 0)), label->size());
            QVERIFY2(box.right() <= content->width(), qPrintable(label->text()));
        }
        const QList<QLabel *> pictures = page.pictures();
        QCOMPARE(pictures.size(), 3);
        for (QLabel *picture : pictures) {
            QVERIFY(!picture->pixmap().isNull());
            QVERIFY(picture->width() >= 120);
        }
        // The castle and the diagram on the right of their texts, the network picture on the left.
        const auto left = [content](QWidget *w) { return w->mapTo(content, QPoint(0, 0)).x(); };
        QVERIFY(left(pictures.at(0)) > content->width() / 2);
        QVERIFY(left(pictures.at(1)) < content->width() / 2);
        QVERIFY(left(pictures.at(2)) > content->width() / 2);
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
