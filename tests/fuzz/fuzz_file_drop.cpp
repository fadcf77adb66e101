// What another program drops on the file manager: the bytes of the client's own drag format, from anyone.
#include "cloud_server/server_manage/files/file_drag_data.h"
#include "fuzz_support.h"

#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(kivo::FileDragData::kMimeType), kivo::fuzz::bytes(data, size));
    // Entries already listed are matched by path; one of them may be named by the drop.
    kivo::cloud::FileItem listed;
    listed.name = QStringLiteral("server.properties");
    listed.path = QStringLiteral("/server.properties");
    const QList<kivo::cloud::FileItem> dropped = kivo::FileDragData::read(&mime, {listed});
    for (const kivo::cloud::FileItem &item : dropped)
        (void)item.isFolder();
    return 0;
}
