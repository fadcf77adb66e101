#include "test_registry.h"

#include "controls/dropdown_field.h"
#include "controls/wheel_guard.h"
#include "kit/kit_fixture.h"
#include "style/app_style.h"
#include "ui/window_input.h"
#include "views/vertical_scroll_area.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;
using kivo::test::KitWindow;

// Every control that would take a turn of the wheel, inside a scrolled page: unless it may take the turn, the
// control keeps its value and the page scrolls, as when the pointer rests over a closed drop-down while the member
// scrolls a settings page.
class TestWheelGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    static QWidget *makeControl(const QString &kind, QWidget *parent) {
        if (kind == QLatin1String("dropdown"))
            return new DropdownField(QStringLiteral("1.21.1"),
                                     {{QStringLiteral("latest"), QStringLiteral("latest")},
                                      {QStringLiteral("1.21.1"), QStringLiteral("1.21.1")},
                                      {QStringLiteral("1.20"), QStringLiteral("1.20")}},
                                     true, 48, parent);
        if (kind == QLatin1String("spin box")) {
            auto *spin = new QSpinBox(parent);
            spin->setRange(0, 100);
            spin->setValue(50);
            return spin;
        }
        if (kind == QLatin1String("slider")) {
            auto *slider = new QSlider(Qt::Horizontal, parent);
            slider->setRange(0, 100);
            slider->setValue(50);
            return slider;
        }
        auto *tabs = new QTabBar(parent);
        for (const char *title : {"角色权限", "成员", "频道"})
            tabs->addTab(QString::fromUtf8(title));
        tabs->setCurrentIndex(1);
        return tabs;
    }
    static QString valueOf(QWidget *control) {
        if (auto *dropdown = qobject_cast<DropdownField *>(control))
            return dropdown->value().value_or(QString()) + u'|' + dropdown->currentText();
        if (auto *spin = qobject_cast<QSpinBox *>(control))
            return QString::number(spin->value());
        if (auto *slider = qobject_cast<QSlider *>(control))
            return QString::number(slider->value());
        return QString::number(static_cast<QTabBar *>(control)->currentIndex());
    }

private slots:
    void initTestCase() { AppStyle::install(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        kit->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit->window.get()));
    }
    void cleanup() { kit.reset(); }

    void wheelOverAControlScrollsThePageUnlessItMayTakeIt_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("takesWheel");
        QTest::newRow("closed drop-down") << "dropdown" << false << false;
        QTest::newRow("closed drop-down with the focus") << "dropdown" << true << false;
        QTest::newRow("spin box") << "spin box" << false << false;
        QTest::newRow("spin box with the focus") << "spin box" << true << true;
        QTest::newRow("slider") << "slider" << false << false;
        QTest::newRow("slider with the focus") << "slider" << true << true;
        QTest::newRow("tab bar") << "tab bar" << false << false;
        QTest::newRow("tab bar with the focus") << "tab bar" << true << true;
    }
    void wheelOverAControlScrollsThePageUnlessItMayTakeIt() {
        QFETCH(QString, kind);
        QFETCH(bool, focused);
        QFETCH(bool, takesWheel);
        QScrollArea *scroll = verticalScrollArea(kit->window.get());
        scroll->setGeometry(0, 0, 600, 400);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addSpacing(150);
        QWidget *control = makeControl(kind, content);
        column->addWidget(control);
        column->addSpacing(1200);
        scroll->setWidget(content);
        scroll->show();
        QTRY_VERIFY(control->isVisible());
        QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        if (focused) {
            control->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(control->hasFocus());
        }
        std::unique_ptr<QSignalSpy> changed;
        if (auto *dropdown = qobject_cast<DropdownField *>(control))
            changed = std::make_unique<QSignalSpy>(dropdown, &DropdownField::changed);
        const QString before = valueOf(control);

        // A turn down and one up, as a member scrolling back and forth over the page.
        const QPoint at = control->mapTo(kit->window.get(), control->rect().center());
        test::wheelAt(kit->window.get(), at, -120);
        if (takesWheel) {
            QVERIFY(valueOf(control) != before);
            QCOMPARE(bar->value(), 0);
            return;
        }
        QCOMPARE(valueOf(control), before);
        QVERIFY(bar->value() > 0);
        const int scrolled = bar->value();
        test::wheelAt(kit->window.get(), control->mapTo(kit->window.get(), control->rect().center()), 120);
        QCOMPARE(valueOf(control), before);
        QVERIFY(bar->value() < scrolled);
        if (changed)
            QCOMPARE(changed->count(), 0);
    }

    void theWheelAloneGivesNoControlTheFocus() {
        // A real wheel focuses a control whose policy includes the wheel, which would then take the next turn.
        for (const QString &kind : {QStringLiteral("dropdown"), QStringLiteral("spin box")}) {
            QWidget *control = makeControl(kind, kit->window.get());
            control->show();
            QVERIFY2(control->focusPolicy() == Qt::StrongFocus, qPrintable(kind));
        }
    }
};

KIVO_TEST(TestWheelGuard)
#include "test_wheel_guard.moc"
