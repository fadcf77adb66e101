#include "test_registry.h"

#include "controls/close_button.h"
#include "dialogs/overlay_dialog.h"
#include "kit/kit_fixture.h"
#include "theme/theme_helper.h"

#include <QApplication>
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
    void init() {
        kit = std::make_unique<KitWindow>();
        // Away from where the button will be: an earlier case leaves the pointer on its button.
        QTest::mouseMove(kit->window.get(), QPoint(1, 1));
    }
    void cleanup() { kit.reset(); }

    void aClickWhereItShowsClosesTheDialog_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("hoverChangesIt");
        QTest::addColumn<bool>("hoverFillsTheDisc");
        QTest::newRow("dialog: the cross alone") << "dialog" << false << false;
        QTest::newRow("panel: the style sheet's tool button") << "panel" << true << false;
        QTest::newRow("large: a round card") << "large" << true << true;
        QTest::newRow("row: a hover disc") << "row" << true << true;
    }
    void aClickWhereItShowsClosesTheDialog() {
        QFETCH(QString, look);
        QFETCH(bool, hoverChangesIt);
        QFETCH(bool, hoverFillsTheDisc);
        auto *dialog = new OverlayDialog(kit->window.get());
        QPointer<OverlayDialog> guard(dialog);
        auto *column = new QVBoxLayout(dialog->panel());
        auto *button = new CloseButton(
            styleFor(look), [dialog] { dialog->close(); }, dialog->panel());
        column->addWidget(button);
        dialog->open();
        QTRY_VERIFY(button->isVisible());
        QTRY_VERIFY(!dialog->panel()->graphicsEffect());
        QCOMPARE(button->accessibleName(), QStringLiteral("关闭"));

        // The pointer moves over the window onto the middle of the cross; whatever lies on top there
        // takes the hover and the click.
        QWidget *top = button->window();
        QVERIFY(!button->underMouse());
        const QImage rest = shown(button);
        const QPoint inWindow = button->mapTo(top, button->rect().center());
        QWidget *target = top->childAt(inWindow);
        QCOMPARE(target, button);
        QTest::mouseMove(top, inWindow);
        QTRY_VERIFY(button->underMouse());
        if (hoverChangesIt)
            QTRY_VERIFY(shown(button) != rest);
        else
            QCOMPARE(shown(button), rest);
        if (hoverFillsTheDisc) {
            // Just inside the top of the disc, above the cross: the hover colour.
            const QImage hovered = shown(button);
            const qreal dpr = hovered.devicePixelRatio();
            const QColor seen = hovered.pixelColor(qRound(button->width() / 2.0 * dpr), qRound(4 * dpr));
            const QColor fill = ThemeHelper::hoverColor();
            QVERIFY2(qAbs(seen.red() - fill.red()) <= 8 && qAbs(seen.green() - fill.green()) <= 8 &&
                         qAbs(seen.blue() - fill.blue()) <= 8,
                     qPrintable(seen.name() + QStringLiteral(" vs ") + fill.name()));
        }

        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, inWindow));
        QTRY_VERIFY(!guard || guard->isClosing() || guard->isFinished());
    }
};

KIVO_TEST(TestCloseButton)
#include "test_close_button.moc"
