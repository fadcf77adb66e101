#include "test_registry.h"
#include "theme/theme_provider.h"
#include <QScopeGuard>

#include "models/cloud/file_item.h"
#include "pages/cloud_server/server_manage/files/file_utils.h"
#include "style/icon_font.h"

#include <QTest>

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
    }
    void fileSize() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileUtils::formatFileSize(bytes), text);
    }

    void date() {
        QCOMPARE(FileUtils::formatDate(QDateTime(QDate(2024, 3, 5), QTime(7, 4, 59))),
                 QStringLiteral("2024-03-05 07:04"));
        QCOMPARE(FileUtils::formatDate(QDateTime(QDate(2024, 12, 31), QTime(23, 0))),
                 QStringLiteral("2024-12-31 23:00"));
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
