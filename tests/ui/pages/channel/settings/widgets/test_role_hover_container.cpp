#include "test_registry.h"

#include "pages/channel/settings/widgets/role_hover_container.h"

#include <QEnterEvent>
#include <QTest>

using namespace kivo;

class TestRoleHoverContainer : public QObject {
    Q_OBJECT

private slots:
    // A disabled row neither runs its action nor lights up; enabled again it does both.
    void disabledRowIgnoresTapsAndHover() {
        int taps = 0;
        QWidget window;
        window.resize(300, 100);
        auto *row = new RoleHoverContainer(
            nullptr, 40, QMargins(8, 0, 8, 0), [&taps] { ++taps; }, &window);
        row->setGeometry(0, 0, 300, 40);
        window.show();
        row->setDisabled(true);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(row, &enter);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(taps, 0);
        QTRY_COMPARE(row->currentBackground().alpha(), 0);
        QCOMPARE(row->cursor().shape(), Qt::ArrowCursor);

        row->setDisabled(false);
        QCOMPARE(row->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QTRY_VERIFY(row->currentBackground().alpha() > 0);
    }
};

KIVO_TEST(TestRoleHoverContainer)
#include "test_role_hover_container.moc"
