#include "test_registry.h"

#include "fake_system_theme.h"
#include "services/preferences.h"
#include "theme/app_theme.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;

class TestThemeProvider : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    FakeSystemTheme systemTheme;
    int file = 0;
    std::unique_ptr<Preferences> preferences;

private slots:
    void init() {
        preferences = std::make_unique<Preferences>(dir.filePath(QStringLiteral("prefs%1.ini").arg(++file)));
        AppTheme::setSystemTheme(&systemTheme);
    }
    void cleanup() { AppTheme::setSystemTheme(nullptr); }

    // A choice that cannot be written still applies, and the failure is logged.
    void aFailedSaveIsLogged() {
        const QString path = dir.filePath(QStringLiteral("prefs%1.ini").arg(file));
        ThemeProvider provider(preferences.get());
        QFile::remove(path);
        // A folder where the file belongs stops the write for every user, root included.
        QVERIFY(QDir().mkdir(path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^保存主题类型失败: +1$")));
        provider.setThemeType(ThemeType::light);
        QCOMPARE(provider.themeType(), ThemeType::light);
        QVERIFY(QDir().rmdir(path));
    }

    void loadsStoredChoice_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<ThemeType>("expected");
        QTest::newRow("missing") << QVariant() << ThemeType::dark;
        QTest::newRow("light") << QVariant(1) << ThemeType::light;
        QTest::newRow("cartoon") << QVariant(2) << ThemeType::cartoon;
        QTest::newRow("system") << QVariant(3) << ThemeType::system;
        QTest::newRow("out of range") << QVariant(7) << ThemeType::dark;
        QTest::newRow("negative") << QVariant(-1) << ThemeType::dark;
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << ThemeType::dark;
    }
    void loadsStoredChoice() {
        QFETCH(QVariant, stored);
        QFETCH(ThemeType, expected);
        if (stored.isValid())
            preferences->setValue(QStringLiteral("theme_type"), stored);
        ThemeProvider provider(preferences.get());
        QCOMPARE(provider.themeType(), expected);
        // An unusable stored value is left as it was.
        QCOMPARE(preferences->value(QStringLiteral("theme_type")), stored.isValid() ? stored : QVariant());
    }

    void reloadNotifiesEvenWhenIgnored() {
        ThemeProvider provider(preferences.get());
        preferences->setValue(QStringLiteral("theme_type"), 7);
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        provider.load();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(provider.themeType(), ThemeType::dark);
        QCOMPARE(preferences->value(QStringLiteral("theme_type")).toInt(), 7);
    }

    void setThemeByIndex_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("dark") << 0 << true;
        QTest::newRow("light") << 1 << true;
        QTest::newRow("cartoon") << 2 << true;
        QTest::newRow("system") << 3 << true;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("4") << 4 << false;
    }
    void setThemeByIndex() {
        QFETCH(int, index);
        QFETCH(bool, accepted);
        ThemeProvider provider(preferences.get());
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        provider.setThemeByIndex(index);
        QCOMPARE(changed.size(), accepted ? 1 : 0);
        QCOMPARE(themeTypeIndex(provider.themeType()), accepted ? index : 0);
        QCOMPARE(preferences->contains(QStringLiteral("theme_type")), accepted);
        if (accepted) {
            QCOMPARE(preferences->value(QStringLiteral("theme_type")).toInt(), index);
            ThemeProvider reloaded(preferences.get());
            QCOMPARE(reloaded.themeType(), provider.themeType());
        }
    }

    void systemFollowsPlatformWhenRead() {
        ThemeProvider provider(preferences.get());
        provider.setThemeType(ThemeType::system);
        systemTheme.light = false;
        QVERIFY(provider.theme().isDark());
        QCOMPARE(provider.theme().type, ThemeType::dark);
        QCOMPARE(provider.theme().scaffoldBackgroundColor, QColor::fromRgba(0xFF36393F));
        systemTheme.light = true;
        QVERIFY(!provider.theme().isDark());
        QCOMPARE(provider.theme().type, ThemeType::light);
        QCOMPARE(provider.theme().scaffoldBackgroundColor, QColor::fromRgba(0xFFF7F9FB));
        // The stored choice stays "system", not what it resolved to.
        QCOMPARE(preferences->value(QStringLiteral("theme_type")).toInt(), 3);
    }
};

KIVO_TEST(TestThemeProvider)
#include "test_theme_provider.moc"
