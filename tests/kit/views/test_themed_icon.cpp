#include "test_registry.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/themed_icon.h"

#include <QImage>
#include <QTest>

using namespace kivo;

// Icons drawn in a theme colour take the new theme's colour after a switch.
class TestThemedIcon : public QObject {
    Q_OBJECT

    static QColor centre(QWidget &widget) {
        return widget.grab().toImage().pixelColor(widget.width() / 2, widget.height() / 2);
    }

private slots:
    void cleanup() { ThemeProvider::instance().setThemeType(ThemeType::dark); }

    void followsTheTheme_data() {
        QTest::addColumn<ThemeType>("from");
        QTest::addColumn<ThemeType>("to");
        QTest::newRow("dark to light") << ThemeType::dark << ThemeType::light;
        QTest::newRow("light to dark") << ThemeType::light << ThemeType::dark;
    }
    void followsTheTheme() {
        QFETCH(ThemeType, from);
        QFETCH(ThemeType, to);
        QVERIFY(IconFont::codepoint(QStringLiteral("stop")) != 0);
        ThemeProvider::instance().setThemeType(from);
        ThemedIcon icon(QStringLiteral("stop"), 48, &ThemeHelper::secondaryTextColor);
        const QColor before = centre(icon);
        ThemeProvider::instance().setThemeType(to);
        // The same icon made under the new theme is what the old one must look like now.
        ThemedIcon fresh(QStringLiteral("stop"), 48, &ThemeHelper::secondaryTextColor);
        QVERIFY(centre(fresh) != before);
        QCOMPARE(centre(icon), centre(fresh));
        QCOMPARE(icon.sizeHint(), QSize(48, 48));
    }
};

KIVO_TEST(TestThemedIcon)
#include "test_themed_icon.moc"
