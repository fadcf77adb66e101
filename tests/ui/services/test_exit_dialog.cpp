#include "test_helpers.h"
#include "test_registry.h"

#include "kit/kit_fixture.h"
#include "services/exit_dialog.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"

#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

using namespace kivo;
using kivo::test::KitWindow;

namespace {
QString shotPath(const QString &name) {
    const QString dir = kivo::test::buildPath(QStringLiteral("gallery"));
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The indicator's square in the dialog's coordinates.
QRect indicatorRect(QCheckBox *box, QWidget *dialog) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    return QRect(box->mapTo(dialog, r.topLeft()), r.size());
}

bool near(const QColor &a, const QColor &b, int tolerance) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// src drawn over an opaque dst.
QColor over(const QColor &src, const QColor &dst) {
    const qreal a = src.alphaF();
    return QColor::fromRgbF(src.redF() * a + dst.redF() * (1 - a), src.greenF() * a + dst.greenF() * (1 - a),
                            src.blueF() * a + dst.blueF() * (1 - a));
}
} // namespace

class TestExitDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ThemeProvider::instance().setThemeType(ThemeType::dark); }

    // Minimising to the tray is offered first only where it can be done.
    void preselectsTheGivenAction_data() {
        QTest::addColumn<ExitAction>("preselected");
        QTest::newRow("tray") << ExitAction::minimizeToTray;
        QTest::newRow("no tray") << ExitAction::close;
    }
    void preselectsTheGivenAction() {
        QFETCH(ExitAction, preselected);
        KitWindow kit;
        auto *dialog = ExitDialog::open(kit.host, {}, preselected);
        QCOMPARE(dialog->selectedAction(), preselected);
        auto *closeRadio = dialog->findChild<QWidget *>("exitOptionClose")->findChild<QRadioButton *>();
        auto *minimizeRadio = dialog->findChild<QWidget *>("exitOptionMinimize")->findChild<QRadioButton *>();
        QCOMPARE(closeRadio->isChecked(), preselected == ExitAction::close);
        QCOMPARE(minimizeRadio->isChecked(), preselected == ExitAction::minimizeToTray);
        dialog->cancel();
    }

    // The unselected option's border is the faint divider over the card, and a checked
    // "记住我的选择" shows its tick in the colour on the primary fill.
    void bordersAndTickAsThemed_data() {
        QTest::addColumn<ThemeType>("type");
        QTest::newRow("dark") << ThemeType::dark;
        QTest::newRow("light") << ThemeType::light;
    }
    void bordersAndTickAsThemed() {
        QFETCH(ThemeType, type);
        ThemeProvider::instance().setThemeType(type);
        KitWindow kit(QSize(640, 480));
        auto *dialog = ExitDialog::open(kit.host, {}, ExitAction::minimizeToTray);
        auto *remember = dialog->findChild<QCheckBox *>("exitRemember");
        remember->setChecked(true);
        QTRY_VERIFY(dialog->isVisible());

        const QImage shot = dialog->grab().toImage();
        QVERIFY(shot.save(shotPath(QStringLiteral("exit_dialog_%1.png").arg(QTest::currentDataTag()))));

        auto *closeRow = dialog->findChild<QWidget *>("exitOptionClose");
        const QPoint borderSpot = closeRow->mapTo(dialog, QPoint(closeRow->width() / 2, 0));
        const QColor expected = over(ThemeHelper::dividerColor(), ThemeHelper::cardColor());
        QVERIFY2(near(shot.pixelColor(borderSpot), expected, 3),
                 qPrintable(shot.pixelColor(borderSpot).name() + " != " + expected.name()));

        const QRect indicator = indicatorRect(remember, dialog);
        const QColor tick = ThemeHelper::onAccentColor();
        const QColor fill = ThemeHelper::primaryColor();
        int tickPixels = 0;
        int fillPixels = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
            for (int x = indicator.left(); x <= indicator.right(); ++x) {
                tickPixels += near(shot.pixelColor(x, y), tick, 40);
                fillPixels += near(shot.pixelColor(x, y), fill, 10);
            }
        }
        QVERIFY2(tickPixels >= 8, qPrintable(QString::number(tickPixels)));
        QVERIFY(fillPixels >= indicator.width() * indicator.height() / 4);
        dialog->cancel();
    }
};

KIVO_TEST(TestExitDialog)
#include "test_exit_dialog.moc"
