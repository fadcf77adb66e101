#include "test_helpers.h"
#include "test_registry.h"

#include "app/secondary_window.h"
#include "windows/preview_window.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace kivo;

class TestSecondaryWindow : public QObject {
    Q_OBJECT

private slots:
    void arguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("secondary");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("preview");
        QTest::newRow("preview") << QStringList{"multi_window", "1", R"({"args2":"preview"})"} << true << qint64(1)
                                 << true;
        QTest::newRow("empty json") << QStringList{"multi_window", "1", ""} << true << qint64(1) << false;
        QTest::newRow("no json") << QStringList{"multi_window", "7"} << true << qint64(7) << false;
        QTest::newRow("other content") << QStringList{"multi_window", "2", R"({"args2":"chat"})"} << true << qint64(2)
                                       << false;
        QTest::newRow("unreadable json") << QStringList{"multi_window", "3", "{args2"} << true << qint64(3) << false;
        QTest::newRow("json array") << QStringList{"multi_window", "3", "[1]"} << true << qint64(3) << false;
        QTest::newRow("main program") << QStringList{} << false << qint64(0) << false;
        QTest::newRow("main program hidden") << QStringList{"-min"} << false << qint64(0) << false;
        QTest::newRow("not first") << QStringList{"-min", "multi_window", "1", "{}"} << false << qint64(0) << false;
    }
    void arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, secondary);
        QFETCH(qint64, id);
        QFETCH(bool, preview);
        const auto window = SecondaryWindow::fromArguments(arguments);
        QCOMPARE(window.has_value(), secondary);
        if (!window)
            return;
        QCOMPARE(window->windowId, id);
        std::unique_ptr<QWidget> widget(window->createWindow());
        QCOMPARE(qobject_cast<PreviewWindow *>(widget.get()) != nullptr, preview);
        if (!preview)
            QVERIFY(widget->findChildren<QWidget *>().isEmpty()); // shows nothing
    }

    // The header's tint reaches across the whole title row, with nothing painted over it.
    void previewHeaderIsTintedBehindTheTitle() {
        PreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *card = window.findChild<QWidget *>("previewCard");
        const QImage shot = card->grab().toImage();
        const QString folder = kivo::test::buildPath(QStringLiteral("gallery"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(shot.save(folder + QStringLiteral("/preview_window.png")));
        QVERIFY(window.grab().save(folder + QStringLiteral("/preview_window_with_shadow.png")));

        const QColor base = card->palette().color(QPalette::Base);
        const QColor tint = card->palette().color(QPalette::Highlight);
        const QColor expected =
            QColor::fromRgbF(base.redF() * 0.9 + tint.redF() * 0.1, base.greenF() * 0.9 + tint.greenF() * 0.1,
                             base.blueF() * 0.9 + tint.blueF() * 0.1);
        auto *title = window.findChild<QLabel *>("previewHeaderTitle");
        QVERIFY(title);
        const QPoint titleRow = title->mapTo(card, QPoint(0, title->height() / 2));
        for (const int x : {4, titleRow.x() - 2, card->width() / 2, card->width() - 40}) {
            const QColor seen = shot.pixelColor(x, titleRow.y());
            QVERIFY2(qAbs(seen.red() - expected.red()) <= 2 && qAbs(seen.green() - expected.green()) <= 2 &&
                         qAbs(seen.blue() - expected.blue()) <= 2,
                     qPrintable(QStringLiteral("x %1: %2 != %3").arg(x).arg(seen.name(), expected.name())));
        }
    }

    void previewShowsTheSamplesAndClosesItself() {
        PreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *card = window.findChild<QWidget *>("previewCard");
        QCOMPARE(card->size(), QSize(300, 400));
        const auto rows = window.findChildren<QWidget *>("previewMessage");
        QCOMPARE(rows.size(), 3);
        QStringList titles;
        QStringList counts;
        for (auto *row : rows) {
            titles << row->findChild<QLabel *>("previewTitle")->text();
            counts << row->findChild<QLabel *>("previewCount")->text();
        }
        QCOMPARE(titles, (QStringList{"系统通知", "好友消息", "群消息"}));
        QCOMPARE(counts, (QStringList{"1", "2", "5"}));
        QVERIFY(rows[1]->findChild<QLabel *>("previewText")->toolTip().endsWith(": 今晚一起开黑吗？"));
        QTest::mouseClick(window.findChild<QToolButton *>("previewClose"), Qt::LeftButton);
        QTRY_VERIFY(!window.isVisible());
    }
};

KIVO_TEST(TestSecondaryWindow)
#include "test_secondary_window.moc"
