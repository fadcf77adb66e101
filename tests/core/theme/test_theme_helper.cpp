#include "test_registry.h"

#include "fake_system_theme.h"
#include "services/preferences.h"
#include "theme/app_theme.h"
#include "theme/rich_text_styles.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace kivo;

namespace {
QColor argb(quint32 v) { return QColor::fromRgba(v); }
} // namespace

class TestThemeHelper : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    FakeSystemTheme systemTheme;

private slots:
    void initTestCase() { AppTheme::setSystemTheme(&systemTheme); }
    void cleanupTestCase() {
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppTheme::setSystemTheme(nullptr);
    }

    void lookupsFollowCurrentTheme_data() {
        QTest::addColumn<ThemeType>("type");
        QTest::addColumn<QColor>("primary");
        QTest::addColumn<QColor>("secondary");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("error");
        QTest::addColumn<QColor>("hover");
        QTest::addColumn<QColor>("selected");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << ThemeType::dark << argb(0xFF2196F3) << argb(0xFF3BA55C) << argb(0xFF36393F)
                              << argb(0xFF2F3136) << argb(0xFFFFFFFF) << argb(0xFFE57373) << argb(0xFF3C3F45)
                              << argb(0xFF42464D) << true;
        QTest::newRow("light") << ThemeType::light << argb(0xFF1976D2) << argb(0xFF43A047) << argb(0xFFF7F9FB)
                               << argb(0xFFFFFFFF) << argb(0xFF23272F) << argb(0xFFE57373) << argb(0xFFF0F4F8)
                               << argb(0xFFE3E8EF) << false;
        QTest::newRow("cartoon") << ThemeType::cartoon << argb(0xFFFF914D) << argb(0xFF4DD599) << argb(0xFFFFF7E6)
                                 << argb(0xFFFFFFFF) << argb(0xFF3A2C1A) << argb(0xFFFF6F61) << argb(0xFFFFB385)
                                 << argb(0xFF4DD599) << false;
    }
    void lookupsFollowCurrentTheme() {
        QFETCH(ThemeType, type);
        QFETCH(QColor, primary);
        QFETCH(QColor, secondary);
        QFETCH(QColor, background);
        QFETCH(QColor, card);
        QFETCH(QColor, text);
        QFETCH(QColor, error);
        QFETCH(QColor, hover);
        QFETCH(QColor, selected);
        QFETCH(bool, dark);
        ThemeProvider::instance().setThemeType(type);

        QCOMPARE(ThemeHelper::primaryColor(), primary);
        QCOMPARE(ThemeHelper::secondaryColor(), secondary);
        QCOMPARE(ThemeHelper::backgroundColor(), background);
        QCOMPARE(ThemeHelper::cardColor(), card);
        QCOMPARE(ThemeHelper::textColor(), text);
        QCOMPARE(ThemeHelper::iconColor(), text);
        QCOMPARE(ThemeHelper::textTheme(), text);
        QCOMPARE(ThemeHelper::errorColor(), error);
        QCOMPARE(ThemeHelper::hoverColor(), hover);
        QCOMPARE(ThemeHelper::selectedColor(), selected);

        QColor secondaryText = text;
        secondaryText.setAlphaF(0.65f);
        QCOMPARE(ThemeHelper::secondaryTextColor(), secondaryText);
        // The general divider (white or black), not the set's divider colour.
        QCOMPARE(ThemeHelper::dividerColor().rgb(), dark ? QColor(Qt::white).rgb() : QColor(Qt::black).rgb());
        QCOMPARE(ThemeHelper::dividerColor().alpha(), qRound(0.3 * 255));
        QCOMPARE(ThemeHelper::borderColor(), dark ? argb(0xFF424242) : argb(0xFFE0E0E0));
        QCOMPARE(ThemeHelper::shimmerBaseColor(), dark ? argb(0xFF1F1F1F) : argb(0xFFE0E0E0));
        QCOMPARE(ThemeHelper::shimmerHighlightColor(), dark ? argb(0xFF2A2A2A) : argb(0xFFF5F5F5));
        QCOMPARE(ThemeHelper::progressBackgroundColor().rgb(), card.rgb());
        QCOMPARE(ThemeHelper::progressBackgroundColor().alpha(), qRound(0.4 * 255));
        QCOMPARE(ThemeHelper::titleLogoPath().endsWith(dark ? "title_logo_white.png" : "title_logo_black.png"), true);

        const TextTheme &styles = ThemeHelper::textStyles();
        QCOMPARE(styles.bodyMedium.color, text);
        QCOMPARE(styles.titleLarge.families.first(), QStringLiteral("Alibaba PuHuiTi"));
        QVERIFY(styles.titleLarge.families.contains(QStringLiteral("Noto Sans CJK SC")));
        QCOMPARE(styles.labelSmall.lineHeight, 1.35);
        QCOMPARE(styles.displayLarge.letterSpacing, 0.1);
    }

    void titleLogoOfSystemFollowsPlatform() {
        ThemeProvider::instance().setThemeType(ThemeType::system);
        systemTheme.light = false;
        QVERIFY(ThemeHelper::titleLogoPath().endsWith("title_logo_white.png"));
        QVERIFY(ThemeHelper::isDark());
        systemTheme.light = true;
        QVERIFY(ThemeHelper::titleLogoPath().endsWith("title_logo_black.png"));
        QVERIFY(!ThemeHelper::isDark());
    }

    void tooltipTheme() {
        ThemeProvider::instance().setThemeType(ThemeType::light);
        const TooltipStyle tip = ThemeHelper::createTooltipTheme();
        QCOMPARE(tip.background, ThemeHelper::cardColor());
        QCOMPARE(tip.radius, 4.0);
        QCOMPARE(tip.shadowColor.alpha(), qRound(0.1 * 255));
        QCOMPARE(tip.text.pixelSize, 12.0);
        QCOMPARE(tip.text.color, ThemeHelper::textColor());
        QCOMPARE(tip.verticalOffset, 20);
        QCOMPARE(ThemeHelper::createCustomTheme(tip).tooltip.shadowColor, tip.shadowColor);
        // The theme's own tooltip shadow is stronger in the dark theme.
        QCOMPARE(AppTheme::getThemeData(ThemeType::dark).tooltip.shadowColor.alpha(), qRound(0.45 * 255));
        QCOMPARE(AppTheme::getThemeData(ThemeType::cartoon).tooltip.shadowColor.alpha(), qRound(0.12 * 255));
        QCOMPARE(ThemeHelper::createCheckboxTheme().checkboxUnselectedColor, ThemeHelper::dividerColor());
    }

    void richTextStyles() {
        ThemeProvider::instance().setThemeType(ThemeType::cartoon);
        const RichTextStyles plain = ThemeHelper::getQuillEditorStyles();
        QCOMPARE(plain.paragraph.pixelSize, 15.0);
        QCOMPARE(plain.paragraph.lineHeight, 1.4);
        QCOMPARE(plain.paragraph.color, ThemeHelper::textColor());
        QCOMPARE(plain.link.color, ThemeHelper::primaryColor());
        QVERIFY(plain.link.underline);
        QCOMPARE(plain.placeholder.color.alpha(), 128);
        QVERIFY(plain.quote.italic);
        QCOMPARE(plain.quoteBorderColor.rgb(), ThemeHelper::primaryColor().rgb());
        QCOMPARE(plain.quoteBorderColor.alpha(), 128);
        QCOMPARE(plain.inlineCode.color, ThemeHelper::errorColor());
        QCOMPARE(plain.inlineCode.background, argb(0xFFFFD580));
        QVERIFY(plain.inlineCode.monospace);

        const RichTextStyles given = ThemeHelper::getQuillEditorStyles(QColor(Qt::red));
        QCOMPARE(given.paragraph.color, QColor(Qt::red));
        QCOMPARE(given.link.color, QColor(Qt::red));
    }

    void htmlContentStyles() {
        const ThemeData light = AppTheme::getThemeData(ThemeType::light);
        const auto styles = AppTheme::getHtmlContentStyles(light);
        QCOMPARE(styles.size(), 6);
        QCOMPARE(styles[3].first, QStringLiteral("a"));
        QVERIFY(styles[3].second.contains(QStringLiteral("#1976d2")));
        QVERIFY(styles[3].second.contains(QStringLiteral("text-decoration: none")));

        // The sheet is one QTextDocument understands: links take the primary colour.
        QTextDocument doc;
        doc.setDefaultStyleSheet(AppTheme::htmlContentStyleSheet(light));
        doc.setHtml(QStringLiteral("<body><p>协议 <a href=\"https://example.invalid\">链接</a></p></body>"));
        QTextCursor cursor = doc.find(QStringLiteral("链接"));
        QVERIFY(!cursor.isNull());
        QCOMPARE(cursor.charFormat().foreground().color(), argb(0xFF1976D2));
        QVERIFY(!cursor.charFormat().fontUnderline());
    }
};

KIVO_TEST(TestThemeHelper)
#include "test_theme_helper.moc"
