#include "test_registry.h"

#include "pages/channel/settings/widgets/permission_settings_skeleton.h"
#include "pages/channel/settings/widgets/role_item.h"
#include "pages/channel/settings/widgets/role_tag.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"

#include <QSignalSpy>
#include <QTest>

using namespace kivo;

namespace {
const QString kText = QStringLiteral("text");
} // namespace

class TestRoleTag : public QObject {
    Q_OBJECT

private slots:
    void tagColours_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("type"); // "none" for no type
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<QColor>("first"); // invalid: the theme's text colour
        QTest::addColumn<QColor>("second");
        const QColor text;
        QTest::newRow("default") << "#DEFAULT"
                                 << "single" << false << text << text;
        QTest::newRow("default asking for a gradient") << "#DEFAULT"
                                                       << "gradient" << false << text << text;
        QTest::newRow("colour word") << "red"
                                     << "single" << false << text << text;
        QTest::newRow("five digits") << "#12345"
                                     << "single" << false << text << text;
        QTest::newRow("empty") << ""
                               << "none" << false << text << text;
        QTest::newRow("six digits are opaque") << "#00FF00"
                                               << "single" << false << QColor(0, 255, 0) << QColor(0, 255, 0);
        QTest::newRow("eight digits keep alpha") << "#00FF0080"
                                                 << "none" << false << QColor(0, 255, 0, 128) << QColor(0, 255, 0, 128);
        QTest::newRow("gradient text drawn as one colour") << "#FF0000FF,#0000FFFF"
                                                           << "single" << false << text << text;
        QTest::newRow("gradient") << "#FF0000FF,#0000FFFF"
                                  << "gradient" << true << QColor(255, 0, 0) << QColor(0, 0, 255);
        QTest::newRow("unreadable end is white") << "#FF0000FF,nope"
                                                 << "gradient" << true << QColor(255, 0, 0) << QColor(255, 255, 255);
        QTest::newRow("one colour gradient") << "#FF0000FF"
                                             << "gradient" << false << text << text;
        QTest::newRow("three colour gradient") << "#FF0000FF,#00FF00FF,#0000FFFF"
                                               << "gradient" << false << text << text;
    }
    void tagColours() {
        QFETCH(QString, color);
        QFETCH(QString, type);
        QFETCH(bool, gradient);
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        const std::optional<QString> colorType = type == "none" ? std::nullopt : std::optional(type);
        const RoleTag::Colors colors = RoleTag::colorsFor(color, colorType);
        QCOMPARE(colors.gradient, gradient);
        QCOMPARE(colors.first, first.isValid() ? first : ThemeHelper::textColor());
        QCOMPARE(colors.second, second.isValid() ? second : ThemeHelper::textColor());

        // The role row names the role in the same colours.
        const TextStyle style = RoleItem::textStyle(color, colorType);
        QCOMPARE(style.foreground.style() != Qt::NoBrush, gradient);
        if (!gradient)
            QCOMPARE(style.color, colors.first);
    }

    void longNameIsCutAndShownWholeOnHover() {
        const QString name = QStringLiteral("一个非常非常长的角色名称用来测试");
        RoleTag fixed({.roleName = name,
                       .roleColor = "#DEFAULT",
                       .fixedWidth = true,
                       .height = 28,
                       .horizontalPadding = 12,
                       .fontSize = 12});
        fixed.show();
        QCOMPARE(fixed.width(), RoleTag::kFixedWidth);
        QCOMPARE(fixed.height(), 28);
        QVERIFY(fixed.shownText().endsWith(QChar(0x2026)));
        QCOMPARE(fixed.tooltip()->message(), name);
        QVERIFY(!fixed.tooltip()->preferBelow());
        QCOMPARE(fixed.tooltip()->verticalOffset(), 16);

        RoleTag loose({.roleName = QStringLiteral("管理员"), .roleColor = "#DEFAULT"});
        loose.resize(loose.sizeHint());
        QCOMPARE(loose.shownText(), QStringLiteral("管理员"));
    }

    void roleRowSelectsAndShowsItsTrailingUnderThePointer() {
        auto *trailing = new QWidget;
        RoleItem row("r1", trailing);
        row.setRole("管理员", "#DEFAULT", std::nullopt);
        row.resize(200, 36);
        row.show();
        QVERIFY(!row.currentBackground().isValid());
        row.setSelectedId("r1");
        QCOMPARE(row.currentBackground(), ThemeHelper::selectedColor());
        row.setSelectedId("r2");
        QVERIFY(!row.isSelected());

        QVERIFY(!trailing->isVisible());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&row, &enter);
        QVERIFY(trailing->isVisible());
        QCOMPARE(row.currentBackground(), ThemeHelper::hoverColor());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&row, &leave);
        QVERIFY(!trailing->isVisible());

        QSignalSpy taps(&row, &RoleItem::tapped);
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 18));
        QCOMPARE(taps.size(), 1);
        QCOMPARE(taps.first(), (QVariantList{"r1", "管理员"}));
    }

    void rolesPlaceholderShimmersOnlyWhileShown() {
        PermissionSettingsSkeleton skeleton;
        QVERIFY(!skeleton.isSweeping());
        skeleton.show();
        QVERIFY(skeleton.isSweeping());
        skeleton.hide();
        QVERIFY(!skeleton.isSweeping());
    }
};

KIVO_TEST(TestRoleTag)
#include "test_role_tag.moc"
