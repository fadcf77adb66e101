#include "test_registry.h"

#include "services/preferences.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_sheet.h"
#include "theme/app_theme.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/theme_tokens.h"
#include "theme/tokens/on_accent_colors.h"
#include "theme/tokens/update_screen_colors.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;

namespace {
QColor pixelAt(QWidget *w, QPoint p) { return w->grab().toImage().pixelColor(p); }

bool hasPixelOf(const QImage &image, QRgb rgb) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 200 && (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
                return true;
    return false;
}
} // namespace

class TestAppStyle : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() {
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::install();
    }
    void cleanupTestCase() {
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        qApp->setStyleSheet({});
    }

    void sheetCarriesEachPalette_data() {
        QTest::addColumn<ThemeType>("type");
        QTest::newRow("dark") << ThemeType::dark;
        QTest::newRow("light") << ThemeType::light;
        QTest::newRow("cartoon") << ThemeType::cartoon;
    }
    void sheetCarriesEachPalette() {
        QFETCH(ThemeType, type);
        const ThemeData theme = AppTheme::getThemeData(type);
        const QString sheet = StyleSheet::build(theme);
        QVERIFY(!sheet.contains(QLatin1Char('@')));
        QVERIFY(sheet.contains(theme.scaffoldBackgroundColor.name()));
        QVERIFY(sheet.contains(theme.cardColor.name()));
        QVERIFY(sheet.contains(theme.colorScheme.primary.name()));
        QVERIFY(sheet.contains(theme.hoverColor.name()));
        for (const char *selector :
             {"QPushButton", "QLineEdit", "QAbstractItemView", "QScrollBar", "QMenu", "QDialog", "QToolTip"})
            QVERIFY2(sheet.contains(QLatin1String(selector)), selector);
    }

    void themeChangeRestylesOpenWindows() {
        QWidget page;
        AppStyle::setSurface(&page, AppStyle::Surface::page);
        auto *layout = new QVBoxLayout(&page);
        auto *caption = new QLabel(QStringLiteral("说明"), &page);
        AppStyle::setTextRole(caption, AppStyle::TextRole::secondary);
        auto *confirm = new QPushButton(QStringLiteral("确定"), &page);
        AppStyle::setButtonRole(confirm, AppStyle::ButtonRole::primary);
        layout->addWidget(caption);
        layout->addWidget(confirm);
        page.resize(200, 120);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QCOMPARE(pixelAt(&page, {2, 2}), QColor::fromRgba(0xFF36393F));
        QCOMPARE(pixelAt(confirm, confirm->rect().center() + QPoint(0, confirm->height() / 2 - 3)),
                 QColor::fromRgba(0xFF2196F3));

        ThemeProvider::instance().setThemeType(ThemeType::cartoon);
        QCOMPARE(pixelAt(&page, {2, 2}), QColor::fromRgba(0xFFFFF7E6));
        QCOMPARE(pixelAt(confirm, confirm->rect().center() + QPoint(0, confirm->height() / 2 - 3)),
                 QColor::fromRgba(0xFFFF914D));
        QCOMPARE(caption->palette().color(QPalette::WindowText).rgba(), ThemeHelper::secondaryTextColor().rgba());

        ThemeProvider::instance().setThemeType(ThemeType::light);
        QCOMPARE(pixelAt(&page, {2, 2}), QColor::fromRgba(0xFFF7F9FB));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF7F9FB));
    }

    // Screens colour their own labels through the sheet's roles, in every theme.
    void textRolesTakeTheirThemeColours_data() {
        QTest::addColumn<ThemeType>("type");
        QTest::addColumn<AppStyle::TextRole>("role");
        for (const ThemeType type : {ThemeType::dark, ThemeType::light}) {
            const QByteArray theme = type == ThemeType::dark ? "dark " : "light ";
            QTest::newRow(theme + "on accent") << type << AppStyle::TextRole::onAccent;
            QTest::newRow(theme + "on accent, muted") << type << AppStyle::TextRole::onAccentMuted;
            QTest::newRow(theme + "update screen") << type << AppStyle::TextRole::updateScreen;
            QTest::newRow(theme + "update screen, muted") << type << AppStyle::TextRole::updateScreenMuted;
        }
    }
    void textRolesTakeTheirThemeColours() {
        QFETCH(ThemeType, type);
        QFETCH(AppStyle::TextRole, role);
        ThemeProvider::instance().setThemeType(type);
        const QColor expected = role == AppStyle::TextRole::onAccent        ? tokens::onAccent().text
                                : role == AppStyle::TextRole::onAccentMuted ? tokens::onAccent().mutedText
                                : role == AppStyle::TextRole::updateScreen  ? tokens::updateScreen().text
                                                                            : tokens::updateScreen().secondaryText;
        QWidget page;
        auto *label = new QLabel(QStringLiteral("开黑，从未如此简单"), &page);
        AppStyle::setTextRole(label, role);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(label->palette().color(QPalette::WindowText).rgba(), expected.rgba());
        ThemeProvider::instance().setThemeType(ThemeType::dark);
    }

    // A field marked for bullets masks what is typed with U+2022; others keep the style's own mask.
    void passwordBulletsMaskTheText() {
        QWidget page;
        auto *marked = new QLineEdit(&page);
        AppStyle::setPasswordBullets(marked);
        auto *plain = new QLineEdit(&page);
        for (QLineEdit *field : {marked, plain}) {
            field->setEchoMode(QLineEdit::Password);
            field->setText(QStringLiteral("secret"));
        }
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(marked->displayText(), QString(6, QChar(0x2022)));
        QVERIFY(plain->displayText() != marked->displayText());
    }

    void applicationFontUsesFallbackStack() {
        const QFont font = QApplication::font();
        QCOMPARE(font.families().first(), QStringLiteral("Alibaba PuHuiTi"));
        QCOMPARE(font.pixelSize(), 14);
        // "Alibaba PuHuiTi" is not installed here; the CJK fallback is what renders.
        if (QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK SC")) &&
            !QFontDatabase::hasFamily(QStringLiteral("Alibaba PuHuiTi")))
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK SC"));
    }

    void iconNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("codepoint");
        QTest::newRow("plain") << "home" << 0xe88au;
        QTest::newRow("outlined falls back") << "settings_outlined" << 0xe8b8u;
        QTest::newRow("outlined prefers _outline") << "person_outlined" << 0xe7ffu;
        QTest::newRow("rounded") << "close_rounded" << 0xe5cdu;
        QTest::newRow("first of the table") << "10k" << 0xe951u;
        QTest::newRow("last of the table") << "zoom_out_map" << 0xe56bu;
        QTest::newRow("a prefix of a name") << "hom" << 0u;
        QTest::newRow("unknown") << "no_such_icon" << 0u;
        QTest::newRow("empty") << "" << 0u;
    }
    void iconNames() {
        QFETCH(QString, name);
        QFETCH(uint, codepoint);
        QCOMPARE(uint(IconFont::codepoint(name)), codepoint);
        QCOMPARE(IconFont::glyph(name).isEmpty(), codepoint == 0);
    }

    void iconFontDrawsGlyphs() {
        QCOMPARE(IconFont::family(), QStringLiteral("Material Icons"));
        QVERIFY(QFontDatabase::hasFamily(IconFont::family()));
        const QImage red = IconFont::pixmap(QStringLiteral("home"), 24, Qt::red).toImage();
        QCOMPARE(red.size(), QSize(24, 24));
        QVERIFY(hasPixelOf(red, qRgb(255, 0, 0)));
        QVERIFY(!hasPixelOf(IconFont::pixmap(QStringLiteral("no_such_icon"), 24, Qt::red).toImage(), qRgb(255, 0, 0)));

        // Without a colour the icon paints in the theme's icon colour at paint time.
        const QIcon icon = IconFont::icon(QStringLiteral("search"));
        ThemeProvider::instance().setThemeType(ThemeType::cartoon);
        QVERIFY(hasPixelOf(icon.pixmap(32, 32).toImage(), QColor::fromRgba(0xFF3A2C1A).rgb()));
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        QVERIFY(hasPixelOf(icon.pixmap(32, 32).toImage(), qRgb(255, 255, 255)));
    }
};

KIVO_TEST(TestAppStyle)
#include "test_app_style.moc"
