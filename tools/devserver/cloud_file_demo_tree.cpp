#include "cloud_file_demo_tree.h"

#include "cloud_file_zip.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

namespace kivo::dev::cloud {

namespace {

void demoWrite(const QDir &root, const QString &name, const QByteArray &bytes) {
    root.mkpath(QFileInfo(name).path());
    QFile file(root.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Bytes that stand in for a binary file: a recognisable header, then a repeating pattern.
QByteArray demoBinary(const QByteArray &header, int size) {
    QByteArray bytes = header;
    for (int i = 0; bytes.size() < size; ++i)
        bytes.append(static_cast<char>((i * 37 + 11) & 0xff));
    return bytes;
}

QByteArray demoPicture() {
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, ((x / 8 + y / 8) % 2) ? QColor(0x4c, 0xaf, 0x50) : QColor(0x79, 0x55, 0x48));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const char *const kDemoProperties = "# Maple Hollow server settings\n"
                                    "motd=Welcome to Maple Hollow\n"
                                    "server-port=25565\n"
                                    "max-players=20\n"
                                    "difficulty=normal\n"
                                    "gamemode=survival\n"
                                    "level-name=world\n"
                                    "online-mode=true\n"
                                    "view-distance=10\n"
                                    "pvp=true\n";

const char *const kDemoLatestLog = "[08:00:01] [main/INFO] Server starting, version 3.2.0\n"
                                   "[08:00:02] [main/INFO] Reading server.properties\n"
                                   "[08:00:04] [main/INFO] Loading world \"world\"\n"
                                   "[08:00:09] [main/INFO] Ready in 7.9 s\n"
                                   "[08:12:40] [main/INFO] Pinecone joined\n"
                                   "[08:13:05] [chat/INFO] <Pinecone> good morning\n";

const char *const kDemoOldLog = "[21:30:00] [main/INFO] Server starting, version 3.2.0\n"
                                "[21:30:08] [main/INFO] Ready in 8.0 s\n"
                                "[23:59:59] [main/INFO] Stopping\n";

// An entry of every kind the file manager tells apart, names with blanks and "&", an empty folder and a folder
// of 10,000 entries.
void writeShowcase(const QDir &root) {
    demoWrite(root, QStringLiteral("scripts/greeting.js"), "export const greet = (name) => `hello ${name}`;\n");
    demoWrite(root, QStringLiteral("scripts/backup nightly.sh"), "#!/bin/sh\ntar czf world.tar.gz world\n");
    demoWrite(root, QStringLiteral("read me & notes.txt"), "Rules: be kind & build together.\n");
    demoWrite(root, QStringLiteral("trailer clip.mp4"),
              demoBinary("\x00\x00\x00\x18"
                         "ftypmp42",
                         6144));
    demoWrite(root, QStringLiteral("theme song.ogg"), demoBinary("OggS", 5120));
    demoWrite(root, QStringLiteral("old backups.rar"), demoBinary("Rar!\x1a\x07", 4096));
    demoWrite(root, QStringLiteral("texture pack.7z"), demoBinary("7z\xbc\xaf\x27\x1c", 4096));
    demoWrite(root, QStringLiteral("mods & tweaks.tar.gz"), demoBinary("\x1f\x8b\x08\x00", 3072));
    demoWrite(root, QStringLiteral("mystery.dat"), demoBinary("DATA", 512));
    root.mkpath(QStringLiteral("empty folder"));
    // Filled on its first listing (fillCrowdedFolder): ten thousand files per server would slow every start.
    root.mkpath(QStringLiteral("crowded"));
}

} // namespace

void writeDemoFileTree(const QString &folder) {
    const QDir root(folder);
    demoWrite(root, QStringLiteral("server.properties"), kDemoProperties);
    demoWrite(root, QStringLiteral("eula.txt"), "eula=true\n");
    demoWrite(root, QStringLiteral("ops.json"), "[\n  {\n    \"name\": \"Pinecone\",\n    \"level\": 4\n  }\n]\n");
    demoWrite(root, QStringLiteral("start.sh"), "#!/bin/sh\nexec ./server --world world --port 25565\n");
    demoWrite(root, QStringLiteral("notes.txt"), QByteArray()); // the empty file
    demoWrite(root, QStringLiteral("server-icon.png"), demoPicture());
    demoWrite(root, QStringLiteral("logs/latest.log"), kDemoLatestLog);
    demoWrite(root, QStringLiteral("logs/2026-12-14-1.log"), kDemoOldLog);
    demoWrite(root, QStringLiteral("world/level.dat"), demoBinary("\x1f\x8b\x08\x00", 2048));
    demoWrite(root, QStringLiteral("world/session.lock"), "\xe2\x98\x83");
    demoWrite(root, QStringLiteral("world/region/r.0.0.region"), demoBinary("REGION", 8192));
    demoWrite(root, QStringLiteral("world/region/r.0.-1.region"), demoBinary("REGION", 4096));
    demoWrite(root, QStringLiteral("plugins/MapPainter-0.9.jar"), demoBinary("PK\x03\x04", 3072));
    demoWrite(root, QStringLiteral("plugins/TidyChat-2.1.jar"), demoBinary("PK\x03\x04", 1536));
    demoWrite(root, QStringLiteral("plugins/TidyChat/config.yml"), "prefix: \"[Chat]\"\nfilter-words: true\n");
    // A real archive of the spawn build, so decompressing has something to unpack.
    demoWrite(root, QStringLiteral("spawn-build/readme.txt"), "Spawn build by Pinecone and Quill.\n");
    demoWrite(root, QStringLiteral("spawn-build/blocks.json"), "{\"blocks\": 1834}\n");
    QString error;
    CloudFileZip::write(
        root.filePath(QStringLiteral("spawn-build.zip")),
        {{QStringLiteral("spawn-build/"), QString()},
         {QStringLiteral("spawn-build/readme.txt"), root.filePath(QStringLiteral("spawn-build/readme.txt"))},
         {QStringLiteral("spawn-build/blocks.json"), root.filePath(QStringLiteral("spawn-build/blocks.json"))}},
        &error);
    QDir(root.filePath(QStringLiteral("spawn-build"))).removeRecursively();
    // An archive cut short in transfer: its decompression fails.
    demoWrite(root, QStringLiteral("damaged-backup.zip"), demoBinary("PK\x03\x04", 700));
    writeShowcase(root);
}

void fillCrowdedFolder(const QString &folder) {
    static QSet<QString> filled;
    if (filled.contains(folder) || !QDir(folder).isEmpty())
        return;
    filled.insert(folder);
    const QDir crowded(folder);
    for (int i = 0; i < 10000; ++i) {
        QFile file(crowded.filePath(QStringLiteral("chunk-%1.txt").arg(i, 5, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(i));
    }
}

} // namespace kivo::dev::cloud
