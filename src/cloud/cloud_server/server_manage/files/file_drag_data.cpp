#include "cloud_server/server_manage/files/file_drag_data.h"

#include "utils/local_file_name.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

namespace kivo {

using cloud::FileItem;
using cloud::FileType;

QString FileDragData::suggestedName(const QList<FileItem> &dragged) {
    if (dragged.size() == 1)
        return dragged.first().name;
    return QString::number(dragged.size()) + QStringLiteral(" 个文件");
}

QMimeData *FileDragData::create(const QList<FileItem> &dragged, const QString &fileFolder) {
    auto *data = new QMimeData;
    QJsonArray files;
    QStringList names;
    for (const FileItem &item : dragged) {
        files.append(QJsonObject{{"path", item.path}, {"name", item.name}, {"isFolder", item.isFolder()}});
        names.append(item.name);
    }
    const QJsonObject map{{"type", "files"}, {"files", files}, {"count", int(dragged.size())}};
    data->setData(QString::fromLatin1(kMimeType), QJsonDocument(map).toJson(QJsonDocument::Compact));
    const QString name = suggestedName(dragged);
    data->setData(QString::fromLatin1(kNameMimeType), name.toUtf8());
    data->setText(names.join(QLatin1Char('\n')));
    if (dragged.size() == 1 && !dragged.first().isFolder() && !fileFolder.isEmpty()) {
        // A name from the server must not climb out of the folder.
        const QString local = LocalFileName::inside(fileFolder, name, QStringLiteral("file"));
        QFile file(local);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(dragged.first().path.toUtf8());
            file.close();
            data->setUrls({QUrl::fromLocalFile(local)});
        }
    }
    return data;
}

QList<FileItem> FileDragData::read(const QMimeData *data, const QList<FileItem> &known) {
    QList<FileItem> out;
    if (!data || !data->hasFormat(QString::fromLatin1(kMimeType)))
        return out;
    const QJsonObject map = QJsonDocument::fromJson(data->data(QString::fromLatin1(kMimeType))).object();
    if (map.value(QStringLiteral("type")).toString() != QLatin1String("files"))
        return out;
    for (const QJsonValue &value : map.value(QStringLiteral("files")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString path = entry.value(QStringLiteral("path")).toString();
        const auto same = std::find_if(known.cbegin(), known.cend(), [&](const FileItem &f) { return f.path == path; });
        if (same != known.cend()) {
            out.append(*same);
            continue;
        }
        FileItem item;
        item.name = entry.value(QStringLiteral("name")).toString();
        item.path = path;
        item.type = entry.value(QStringLiteral("isFolder")).toBool() ? FileType::folder : FileType::unknown;
        item.modified = QDateTime::currentDateTime();
        out.append(item);
    }
    return out;
}

} // namespace kivo
