#include "test_registry.h"

#include "controls/close_button.h"
#include "dialogs/overlay_dialog.h"
#include "kit/kit_fixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;
using kivo::test::KitWindow;

// The kit's close button in each of its looks, in a dialog on the window's overlay host.
class TestCloseButton : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    static CloseButton::Style styleFor(const QString &look) {
        if (look == QLatin1String("panel"))
            return CloseButton::panel();
        if (look == QLatin1String("large"))
            return CloseButton::large();
        if (look == QLatin1String("row"))
            return CloseButton::row();
        return CloseButton::dialog();
    }

    // The button as the member sees it, centre pixel included.
    static QImage shown(QWidget *button) { return button->grab().toImage(); }

private slots:
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() { kit.reset(); }

    void aClickWhereItShowsClosesTheDialog_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("hoverChangesIt");
        QTest::newRow("dialog: the cross alone") << "dialog" << false;
        QTest::newRow("panel: the style sheet's tool button") << "panel" << true;
        QTest::newRow("large: a round card") << "large" << true;
        QTest::newRow("row: a hover disc") << "row" << true;
    }
    void aClickWhereItShowsClosesTheDialog() {
        QFETCH(QString, look);
        QFETCH(bool, hoverChangesIt);
        auto *dialog = new OverlayDialog(kit->window.get());
        QPointer<OverlayDialog> guard(dialog);
        auto *column = new QVBoxLayout(dialog->panel());
        auto *button = new CloseButton(
            styleFor(look), [dialog] { dialog->close(); }, dialog->panel());
        column->addWidget(button);
        dialog->open();
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(button->accessibleName(), QStringLiteral("关闭"));

        // Under the pointer the looks that answer to it change where the member looks.
        const QImage rest = shown(button);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        button->setAttribute(Qt::WA_UnderMouse, true);
        QApplication::sendEvent(button, &enter);
        QCOMPARE(shown(button) != rest, hoverChangesIt);

        // Through the window, at the middle of the cross: whatever lies on top there takes the click.
        QWidget *top = button->window();
        const QPoint inWindow = button->mapTo(top, button->rect().center());
        QWidget *target = top->childAt(inWindow);
        QCOMPARE(target, button);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, inWindow));
        QTRY_VERIFY(!guard || guard->isClosing() || guard->isFinished());
    }
};

KIVO_TEST(TestCloseButton)
#include "test_close_button.moc"
