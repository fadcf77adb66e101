#include "test_registry.h"
#include "theme/theme_provider.h"
#include <QScopeGuard>

#include "cloud_server/server_manage/files/file_utils.h"
#include "models/cloud/file_item.h"
#include "style/icon_font.h"

#include <QTest>
#include <limits>

using namespace kivo;
using namespace kivo::cloud;

// Entries from a listing, and how they are shown: size, time, kind labels and icons.
class TestFileEntries : public QObject {
    Q_OBJECT

private slots:
    void fromListing_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FileType>("kind");
        QTest::newRow("folder") << "dir"
                                << "world"
                                << "/srv/world/" << FileType::folder;
        QTest::newRow("properties") << "properties"
                                    << "server.properties"
                                    << "/srv/server.properties" << FileType::properties;
        QTest::newRow("archive by name first") << "file"
                                               << "mods & tweaks.tar.gz"
                                               << "/srv/mods & tweaks.tar.gz" << FileType::archive;
        QTest::newRow("unknown") << "file"
                                 << "mystery.dat"
                                 << "/srv/mystery.dat" << FileType::unknown;
    }
    void fromListing() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(FileType, kind);
        ServerFile file;
        file.type = type;
        file.basename = name;
        file.file_size = 2048;
        file.last_modified = 1709622240;
        const FileItem item = FileItem::fromServerFile(file, "/srv/");
        QCOMPARE(item.path, path);
        QCOMPARE(int(item.type), int(kind));
        QCOMPARE(item.size, 2048);
        QCOMPARE(item.modified.timeSpec(), Qt::LocalTime);
        QCOMPARE(item.modified.toSecsSinceEpoch(), 1709622240);
    }

    // Entries that would stand for another folder are left out; times no file can have are left invalid.
    void hostileListingEntries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("modified");
        QTest::addColumn<QString>("path"); // empty: not listed
        QTest::addColumn<bool>("timeKnown");
        QTest::newRow("plain") << "level.dat"
                               << "file" << qint64(1709622240) << "/srv/level.dat" << true;
        QTest::newRow("parent") << ".."
                                << "dir" << qint64(1709622240) << "" << true;
        QTest::newRow("itself") << "."
                                << "dir" << qint64(1709622240) << "" << true;
        QTest::newRow("empty name") << ""
                                    << "dir" << qint64(1709622240) << "" << true;
        QTest::newRow("slash") << "../etc"
                               << "dir" << qint64(1709622240) << "" << true;
        QTest::newRow("slash in a file name") << "a/b.txt"
                                              << "text" << qint64(1709622240) << "" << true;
        QTest::newRow("backslash climbing") << "..\\..\\evil.bat"
                                            << "file" << qint64(1709622240) << "" << true;
        QTest::newRow("backslash in a folder name") << "mods\\"
                                                    << "dir" << qint64(1709622240) << "" << true;
        QTest::newRow("three dots are a name") << "..."
                                               << "file" << qint64(0) << "/srv/..." << true;
        QTest::newRow("right-to-left override kept as it is")
            << QString::fromUtf16(u"\u202Egnp.exe") << "file" << qint64(1709622240)
            << QString::fromUtf16(u"/srv/\u202Egnp.exe") << true;
        QTest::newRow("overflowing future") << "f"
                                            << "file" << qint64(9300000000000000) << "/srv/f" << false;
        QTest::newRow("overflowing past") << "f"
                                          << "file" << qint64(-9300000000000000) << "/srv/f" << false;
        QTest::newRow("largest") << "f"
                                 << "file" << std::numeric_limits<qint64>::max() << "/srv/f" << false;
        QTest::newRow("smallest") << "f"
                                  << "file" << std::numeric_limits<qint64>::min() << "/srv/f" << false;
        QTest::newRow("last second of 9999") << "f"
                                             << "file" << qint64(253402300799) << "/srv/f" << true;
        QTest::newRow("year 10000") << "f"
                                    << "file" << qint64(253402300800) << "/srv/f" << false;
        QTest::newRow("first second of 1900") << "f"
                                              << "file" << qint64(-2208988800) << "/srv/f" << true;
        QTest::newRow("1899") << "f"
                              << "file" << qint64(-2208988801) << "/srv/f" << false;
    }
    void hostileListingEntries() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(qint64, modified);
        QFETCH(QString, path);
        QFETCH(bool, timeKnown);
        ServerFile other;
        other.basename = "eula.txt";
        other.type = "text";
        ServerFile file;
        file.basename = name;
        file.type = type;
        file.last_modified = modified;
        const QList<FileItem> items = FileItem::fromListing({other, file, other}, "/srv/");
        QStringList paths;
        for (const FileItem &item : items)
            paths << item.path;
        if (path.isEmpty()) {
            QCOMPARE(paths, (QStringList{"/srv/eula.txt", "/srv/eula.txt"}));
            return;
        }
        QCOMPARE(paths, (QStringList{"/srv/eula.txt", path, "/srv/eula.txt"}));
        const FileItem &item = items[1];
        QCOMPARE(item.name, name);
        QCOMPARE(item.modified.isValid(), timeKnown);
        if (timeKnown)
            QCOMPARE(item.modified.toSecsSinceEpoch(), modified);
    }

    void fileSize_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("1073741824") << qint64(1073741824) << "1.0 GB";
        QTest::newRow("5 TB stays GB") << qint64(5) * 1024 * 1073741824 << "5120.0 GB";
        QTest::newRow("largest exact listing number") << (qint64(1) << 53) << "8388608.0 GB";
        QTest::newRow("beyond it") << (qint64(1) << 53) + 1 << "--";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "--";
        QTest::newRow("-1") << qint64(-1) << "--";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "--";
    }
    void fileSize() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileUtils::formatFileSize(bytes), text);
    }

    void date_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded fields, seconds dropped")
            << QDateTime(QDate(2024, 3, 5), QTime(7, 4, 59)) << "2024-03-05 07:04";
        QTest::newRow("last hour of a year") << QDateTime(QDate(2024, 12, 31), QTime(23, 0)) << "2024-12-31 23:00";
        QTest::newRow("epoch") << QDateTime(QDate(1970, 1, 1), QTime(0, 0)) << "1970-01-01 00:00";
        QTest::newRow("unknown") << QDateTime() << "--";
        QTest::newRow("year 10000") << QDateTime(QDate(10000, 1, 1), QTime(0, 0)) << "--";
        QTest::newRow("1899") << QDateTime(QDate(1899, 12, 31), QTime(23, 59)) << "--";
        QTest::newRow("far future") << QDateTime::fromMSecsSinceEpoch(qint64(9) << 58) << "--";
    }
    void date() {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(FileUtils::formatDate(time), text);
    }

    void displayedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "level.dat"
                               << "level.dat";
        QTest::newRow("Chinese") << "存档 1"
                                 << "存档 1";
        QTest::newRow("right-to-left override") << QString::fromUtf16(u"\u202Egnp.exe") << "<U+202E>gnp.exe";
        QTest::newRow("every control") << QString::fromUtf16(
                                              u"a\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069b")
                                       << "a<U+061C><U+200E><U+200F><U+202A><U+202B><U+202C><U+202D><U+2066>"
                                          "<U+2067><U+2068><U+2069>b";
        QTest::newRow("Arabic letters stay")
            << QString::fromUtf16(u"\u0645\u0644\u0641.txt") << QString::fromUtf16(u"\u0645\u0644\u0641.txt");
    }
    void displayedNames() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(FileUtils::displayName(name), shown);
    }

    void kinds_data() {
        QTest::addColumn<FileType>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("iconLabel");
        QTest::newRow("folder") << FileType::folder << "文件夹"
                                << "";
        QTest::newRow("json") << FileType::json << "JSON 文件"
                              << "{...}";
        QTest::newRow("yml") << FileType::yml << "YAML 文件"
                             << "YML";
        QTest::newRow("properties") << FileType::properties << "属性文件"
                                    << "PROP";
        QTest::newRow("js") << FileType::js << "JavaScript 文件"
                            << "JS";
        QTest::newRow("sh") << FileType::sh << "Shell 脚本"
                            << "SH";
        QTest::newRow("text") << FileType::text << "文本文件"
                              << "TXT";
        QTest::newRow("jar") << FileType::jar << "JAR 文件"
                             << "JAR";
        QTest::newRow("image") << FileType::image << "图片"
                               << "";
        QTest::newRow("audio") << FileType::audio << "音频文件"
                               << "";
        QTest::newRow("video") << FileType::video << "视频文件"
                               << "";
        QTest::newRow("zip") << FileType::zip << "ZIP 压缩文件"
                             << "ZIP";
        QTest::newRow("rar") << FileType::rar << "RAR 压缩文件"
                             << "RAR";
        QTest::newRow("7z") << FileType::sevenZ << "7Z 压缩文件"
                            << "7Z";
        QTest::newRow("tar") << FileType::archive << "压缩文件"
                             << "TAR";
        QTest::newRow("unknown") << FileType::unknown << "未知类型"
                                 << "";
    }
    void kinds() {
        QFETCH(FileType, kind);
        QFETCH(QString, label);
        QFETCH(QString, iconLabel);
        QCOMPARE(FileUtils::kindLabel(kind), label);
        QCOMPARE(FileUtils::iconLabel(kind), iconLabel);
        QVERIFY(IconFont::codepoint(FileUtils::iconName(kind)) != 0);
        const QPixmap icon = FileUtils::getFileIcon(kind);
        QCOMPARE(icon.size(), QSize(24, 24));
        // Painted once per kind and theme.
        QCOMPARE(FileUtils::getFileIcon(kind).cacheKey(), icon.cacheKey());
    }

    // Each label reads against what lies behind the icon: its letters stand on a band cut out of the glyph, in
    // both themes; the three document kinds look different.
    void labelsAreReadable_data() {
        QTest::addColumn<ThemeType>("theme");
        QTest::newRow("dark") << ThemeType::dark;
        QTest::newRow("light") << ThemeType::light;
    }
    void labelsAreReadable() {
        QFETCH(ThemeType, theme);
        ThemeProvider::instance().setThemeType(theme);
        const auto restore = qScopeGuard([] { ThemeProvider::instance().setThemeType(ThemeType::dark); });
        const QList<FileType> labelled{FileType::json, FileType::yml,    FileType::properties, FileType::js,
                                       FileType::sh,   FileType::text,   FileType::jar,        FileType::zip,
                                       FileType::rar,  FileType::sevenZ, FileType::archive};
        for (FileType kind : labelled) {
            const QImage icon = FileUtils::getFileIcon(kind).toImage().convertToFormat(QImage::Format_ARGB32);
            // The lower part, where the label sits: letters, and clear space between them.
            int opaque = 0, clear = 0;
            for (int y = 14; y < 22; ++y)
                for (int x = 0; x < icon.width(); ++x)
                    (qAlpha(icon.pixel(x, y)) > 128 ? opaque : clear) += 1;
            const QString name = FileUtils::iconLabel(kind);
            QVERIFY2(opaque > 8, qPrintable(name));
            QVERIFY2(clear > opaque, qPrintable(name));
        }
        const QImage json = FileUtils::getFileIcon(FileType::json).toImage();
        const QImage yml = FileUtils::getFileIcon(FileType::yml).toImage();
        const QImage unknown = FileUtils::getFileIcon(FileType::unknown).toImage();
        QVERIFY(json != yml && json != unknown && yml != unknown);
    }
};

KIVO_TEST(TestFileEntries)
#include "test_file_entries.moc"
