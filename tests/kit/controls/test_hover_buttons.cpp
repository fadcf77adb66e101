#include "test_registry.h"

#include "controls/hover_button.h"
#include "controls/hover_icon_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>

using namespace kivo;

class TestHoverButtons : public QObject {
    Q_OBJECT

private slots:
    void hoverAndClickGoThroughTheTapArea() {
        int tapped = 0;
        HoverButton button([&tapped] { ++tapped; }, new QLabel(QStringLiteral("分享")));
        HoverIconButton icon(QStringLiteral("chat"), QStringLiteral("收起聊天框"), [&tapped] { ++tapped; });
        for (TapArea *area : {static_cast<TapArea *>(&button), static_cast<TapArea *>(&icon)}) {
            area->resize(80, 40);
            area->show();
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(area, &enter);
            QVERIFY(area->isHovered());
            QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, 10));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(area, &leave);
            QVERIFY(!area->isHovered());
        }
        QCOMPARE(tapped, 2);
    }
};

KIVO_TEST(TestHoverButtons)
#include "test_hover_buttons.moc"
