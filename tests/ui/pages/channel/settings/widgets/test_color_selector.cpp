#include "kit/kit_fixture.h"
#include "test_registry.h"

#include "pages/channel/settings/widgets/color_picker_panel.h"
#include "pages/channel/settings/widgets/color_selector.h"
#include "popups/popup_overlay.h"
#include "theme/theme_helper.h"
#include "utils/string_utils.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kDefault = QStringLiteral("#DEFAULT");
const QString kPresetOne = QStringLiteral("#E74C3CFF");
const QString kPairOne = QStringLiteral("#FE8C00FF,#F83600FF");

// A selector whose owner hands every reported colour back, as the roles page does.
struct Owned {
    ColorSelector selector;
    QList<std::pair<QString, QString>> reports;
    Owned(const QString &color, const QString &type) : selector(color, type) {
        QObject::connect(&selector, &ColorSelector::colorChanged, &selector,
                         [this](const QString &text, const QString &reportedType) {
                             reports.append({text, reportedType});
                             selector.setColor(text, reportedType);
                         });
        selector.resize(700, 200);
        selector.show();
    }
};

QString hex(const QColor &color) { return StringUtils::colorToHex(color); }

} // namespace

class TestColorSelector : public QObject {
    Q_OBJECT

private slots:
    void choicesReportTextAndType_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("reportedType");
        const QColor none;
        QTest::newRow("单色 on a gradient") << kPairOne << "gradient"
                                            << "single" << none << kPresetOne << "single";
        QTest::newRow("单色 again replaces a colour") << "#123456FF"
                                                      << "single"
                                                      << "single" << none << kPresetOne << "single";
        QTest::newRow("渐变色 on one colour") << kPresetOne << "single"
                                              << "gradient" << none << kPairOne << "gradient";
        QTest::newRow("default swatch") << kPresetOne << "single"
                                        << "default" << none << kDefault << "single";
        QTest::newRow("one-colour preset 5") << kDefault << "single"
                                             << "preset" << none << "#3498DBFF"
                                             << "single";
        QTest::newRow("gradient preset 5") << kPairOne << "gradient"
                                           << "preset" << none << "#FC5C7DFF,#6A82FBFF"
                                           << "gradient";
        QTest::newRow("picker with alpha") << kDefault << "single"
                                           << "pick" << QColor(255, 0, 0, 128) << "#FF000080"
                                           << "single";
        QTest::newRow("start picker") << kPairOne << "gradient"
                                      << "start" << QColor(0, 0, 255) << "#0000FFFF,#F83600FF"
                                      << "gradient";
        QTest::newRow("end picker") << kPairOne << "gradient"
                                    << "end" << QColor(0, 255, 0, 16) << "#FE8C00FF,#00FF0010"
                                    << "gradient";
    }
    void choicesReportTextAndType() {
        QFETCH(QString, color);
        QFETCH(QString, type);
        QFETCH(QString, choice);
        QFETCH(QColor, picked);
        QFETCH(QString, reported);
        QFETCH(QString, reportedType);
        Owned owned(color, type);
        ColorSelector &selector = owned.selector;
        if (choice == "single" || choice == "gradient")
            QTest::mouseClick(selector.typeButton(choice), Qt::LeftButton);
        else if (choice == "default")
            QTest::mouseClick(selector.defaultSwatch(), Qt::LeftButton);
        else if (choice == "preset")
            QTest::mouseClick(selector.presetButton(4), Qt::LeftButton);
        else if (choice == "pick")
            selector.pickSingle(picked);
        else if (choice == "start")
            selector.pickGradientStart(picked);
        else
            selector.pickGradientEnd(picked);
        QCOMPARE(owned.reports, (QList<std::pair<QString, QString>>{{reported, reportedType}}));
        QCOMPARE(selector.roleColor(), reported);
        QCOMPARE(selector.selectedColorType(), reportedType);
        QCOMPARE(selector.showsSingleControls(), reportedType == "single");
    }

    void takesTheGivenColour_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("start"); // "text": the theme's text colour
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("marked");
        QTest::addColumn<bool>("defaultMarked");
        QTest::addColumn<bool>("customMarked");
        QTest::newRow("default") << kDefault << "single"
                                 << "text"
                                 << "text" << -1 << true << false;
        QTest::newRow("default gradient") << kDefault << "gradient"
                                          << "text"
                                          << "text" << -1 << true << false;
        QTest::newRow("preset") << kPresetOne << "single" << kPresetOne << kPresetOne << 0 << false << false;
        QTest::newRow("preset in lower case") << "#e74c3cff"
                                              << "single" << kPresetOne << kPresetOne << -1 << false << false;
        QTest::newRow("preset in six digits") << "#E74C3C"
                                              << "single" << kPresetOne << kPresetOne << -1 << false << false;
        QTest::newRow("custom colour") << "#12345680"
                                       << "single"
                                       << "#12345680"
                                       << "#12345680" << -1 << false << true;
        QTest::newRow("unreadable colour") << "red"
                                           << "single"
                                           << "text"
                                           << "text" << -1 << false << true;
        QTest::newRow("gradient preset") << "#43CEA2FF,#185A9DFF"
                                         << "gradient"
                                         << "#43CEA2FF"
                                         << "#185A9DFF" << 1 << false << false;
        QTest::newRow("gradient of one colour") << "#FF0000FF"
                                                << "gradient"
                                                << "#FE8C00FF"
                                                << "#F83600FF" << -1 << false << true;
        QTest::newRow("gradient of three colours") << "#FF0000FF,#00FF00FF,#0000FFFF"
                                                   << "gradient"
                                                   << "#FE8C00FF"
                                                   << "#F83600FF" << -1 << false << true;
        QTest::newRow("gradient with an unreadable end") << "#FF0000FF,zz"
                                                         << "gradient"
                                                         << "#FF0000FF"
                                                         << "#F83600FF" << -1 << false << true;
    }
    void takesTheGivenColour() {
        QFETCH(QString, color);
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, marked);
        QFETCH(bool, defaultMarked);
        QFETCH(bool, customMarked);
        const QString text = hex(ThemeHelper::textColor());
        const QString expectedStart = start == "text" ? text : start;
        const QString expectedEnd = end == "text" ? text : end;

        ColorSelector created(color, type);
        // The same colour handed over later (another role selected) is taken the same way.
        ColorSelector updated(kPresetOne, "single");
        updated.setColor(color, type);
        for (ColorSelector *selector : {&created, &updated}) {
            QCOMPARE(hex(selector->startGradientColor()), expectedStart);
            QCOMPARE(hex(selector->endGradientColor()), expectedEnd);
            QCOMPARE(hex(selector->pickerColor()), expectedStart);
            QCOMPARE(selector->markedPreset(), marked);
            QCOMPARE(selector->isDefaultMarked(), defaultMarked);
            QCOMPARE(selector->isCustomMarked(), customMarked);
        }
    }

    void unchangedColourKeepsThePickedState() {
        Owned owned(kPairOne, "gradient");
        owned.selector.pickGradientStart(QColor(1, 2, 3));
        const QColor start = owned.selector.startGradientColor();
        owned.selector.setColor(owned.selector.roleColor(), "gradient");
        QCOMPARE(owned.selector.startGradientColor(), start);
    }

    void pickerEditsReportTheirColour_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reported");
        QTest::newRow("eight digits") << "#00FF0080"
                                      << "#00FF0080";
        QTest::newRow("six digits are opaque") << "#00FF00"
                                               << "#00FF00FF";
        QTest::newRow("without the hash") << "3498DBCC"
                                          << "#3498DBCC";
    }
    void pickerEditsReportTheirColour() {
        QFETCH(QString, typed);
        QFETCH(QString, reported);
        Owned owned(kDefault, "single");
        ColorPickerPanel panel(owned.selector.pickerColor());
        connect(&panel, &ColorPickerPanel::colorChanged, &owned.selector, &ColorSelector::pickSingle);
        panel.show();
        panel.hexField()->clear();
        QTest::keyClicks(panel.hexField(), typed);
        QCOMPARE(owned.reports.last(), std::pair(reported, QString("single")));
        QCOMPARE(panel.hexField()->text(), typed);
    }

    void alphaSliderGivesTranslucentColours() {
        Owned owned(kPresetOne, "single");
        ColorPickerPanel panel(owned.selector.pickerColor());
        connect(&panel, &ColorPickerPanel::colorChanged, &owned.selector, &ColorSelector::pickSingle);
        panel.show();
        QWidget *alpha = panel.alphaSlider();
        QTest::mouseClick(alpha, Qt::LeftButton, {}, QPoint(alpha->width() * 3 / 10, alpha->height() / 2));
        const QString text = owned.reports.last().first;
        QCOMPARE(text.left(7), QString("#E74C3C"));
        QVERIFY2(text.right(2) < QString("FF"), qPrintable(text));
        QCOMPARE(panel.hexField()->text(), text);
    }

    void customSwatchOpensThePickerAtTheCurrentColour() {
        KitWindow kit;
        auto *owned = new Owned("#12345680", "single");
        owned->selector.setParent(kit.window.get());
        owned->selector.show();
        PopupOverlay *anchor = owned->selector.singlePicker();
        QTest::mouseClick(anchor, Qt::LeftButton);
        QTRY_VERIFY(anchor->card());
        auto *panel = anchor->card()->findChild<ColorPickerPanel *>();
        QVERIFY(panel);
        QCOMPARE(hex(panel->color()), QString("#12345680"));
        panel->pick(QColor(0, 0, 0));
        QCOMPARE(owned->reports.last(), std::pair(QString("#000000FF"), QString("single")));
        delete owned;
    }
};

KIVO_TEST(TestColorSelector)
#include "test_color_selector.moc"
