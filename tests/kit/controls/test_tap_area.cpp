#include "test_registry.h"

#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "kit/kit_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include <QSignalSpy>
#include <QTest>

using namespace kivo;

class TestTapArea : public QObject {
    Q_OBJECT

private slots:
    void tapsOnlyOnAPressAndReleaseInside_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("press");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("taps");
        QTest::newRow("click inside") << Qt::LeftButton << true << QPoint(20, 10) << 1;
        QTest::newRow("released outside") << Qt::LeftButton << true << QPoint(80, 10) << 0;
        QTest::newRow("release without a press") << Qt::LeftButton << false << QPoint(20, 10) << 0;
        QTest::newRow("right button") << Qt::RightButton << true << QPoint(20, 10) << 0;
    }
    void tapsOnlyOnAPressAndReleaseInside() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, press);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, taps);
        int tapped = 0;
        TapArea area([&tapped] { ++tapped; });
        area.resize(40, 20);
        area.show();
        if (press) {
            QTest::mousePress(&area, button, {}, QPoint(20, 10));
            QCOMPARE(area.isPressed(), button == Qt::LeftButton);
        }
        QTest::mouseRelease(&area, button, {}, releaseAt);
        QCOMPARE(tapped, taps);
        QVERIFY(!area.isPressed());
    }

    void leavingDropsThePress() {
        int tapped = 0;
        TapArea area([&tapped] { ++tapped; });
        area.resize(40, 20);
        area.show();
        QTest::mousePress(&area, Qt::LeftButton, {}, QPoint(20, 10));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&area, &leave);
        QVERIFY(!area.isPressed());
        QVERIFY(!area.isHovered());
        QTest::mouseRelease(&area, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(tapped, 0);
    }

    // Any widget made clickable answers the click, Enter and Space alike, and Tab reaches it; a widget whose focus
    // goes to a child (a row around its radio button) takes the click and leaves the keys to the child.
    void tapOnGivesTheKeysAsTheClick_data() {
        QTest::addColumn<bool>("proxied");
        QTest::newRow("own keys") << false;
        QTest::newRow("focus proxy") << true;
    }
    void tapOnGivesTheKeysAsTheClick() {
        QFETCH(bool, proxied);
        test::KitWindow kit;
        auto *before = new QLineEdit(kit.window.get());
        auto *row = new QLabel(QStringLiteral("复制"), kit.window.get());
        row->setGeometry(0, 40, 120, 30);
        QRadioButton *radio = nullptr;
        if (proxied) {
            radio = new QRadioButton(row);
            radio->setGeometry(90, 5, 20, 20);
            row->setFocusProxy(radio);
        }
        auto tapped = std::make_shared<int>(0);
        tapOn(row, [tapped] { ++*tapped; });
        row->show();
        kit.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit.window.get()));
        QCOMPARE(row->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 15));
        QCOMPARE(*tapped, 1);

        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget *stop = proxied ? static_cast<QWidget *>(radio) : row;
        QCOMPARE(QApplication::focusWidget(), stop);
        QTest::keyClick(stop, Qt::Key_Return);
        QTest::keyClick(stop, Qt::Key_Space);
        if (proxied) {
            QCOMPARE(*tapped, 1);
            QVERIFY(radio->isChecked());
        } else {
            QCOMPARE(*tapped, 3);
        }
    }

    void textButtonClicksThroughTheTapArea() {
        TextButton button(QStringLiteral("取消"), TextButton::Tone::secondary);
        button.show();
        QSignalSpy clicked(&button, &TextButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        button.setEnabled(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

KIVO_TEST(TestTapArea)
#include "test_tap_area.moc"
