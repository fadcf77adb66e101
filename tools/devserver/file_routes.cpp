#include "dev_context.h"

#include <QJsonObject>
#include <QMap>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

constexpr qsizetype kMaxUpload = 5242880;

// The bytes of the multipart part named "file"; empty when there is none.
QByteArray filePart(const RecordedRequest &request) {
    const QByteArray type = request.header("content-type");
    const auto at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype from = request.body.indexOf(delimiter);
    while (from >= 0) {
        const auto headersStart = from + delimiter.size() + 2;
        const auto headersEnd = request.body.indexOf("\r\n\r\n", headersStart);
        if (headersEnd < 0)
            return {};
        const auto next = request.body.indexOf("\r\n" + delimiter, headersEnd);
        if (next < 0)
            return {};
        const QByteArray headers = request.body.mid(headersStart, headersEnd - headersStart);
        if (headers.contains("name=\"file\""))
            return request.body.mid(headersEnd + 4, next - headersEnd - 4);
        from = next + 2;
    }
    return {};
}

QByteArray pictureType(const QByteArray &bytes) {
    if (bytes.startsWith("\x89PNG"))
        return "image/png";
    if (bytes.startsWith("GIF8"))
        return "image/gif";
    if (bytes.startsWith("\xff\xd8"))
        return "image/jpeg";
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    return "application/octet-stream";
}

} // namespace

// Keeps uploaded pictures in memory and serves them at their preview paths.
KIVO_DEV_ROUTES(file) {
    auto pictures = std::make_shared<QMap<QString, QByteArray>>();

    context.server.setHandler(
        "POST", "/file/upload",
        context.signedIn([pictures, &server = context.server](const RecordedRequest &request, const QString &) {
            const QByteArray bytes = filePart(request);
            if (bytes.isEmpty())
                return FakeReply::fail(500, QStringLiteral("请选择文件"));
            if (bytes.size() > kMaxUpload)
                return FakeReply::fail(500, QStringLiteral("文件大小超过限制(5MB)"));
            const QString name = QString::number(pictures->size() + 1) + QStringLiteral(".jpg");
            pictures->insert(name, bytes);
            return FakeReply::ok(
                QJsonObject{{"savePath", QStringLiteral("/upload/") + name},
                            {"previewPath", server.baseUrl() + QStringLiteral("/file/preview/") + name}});
        }));

    context.server.setHandler("GET", "/file/preview/*", [pictures](const RecordedRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        if (!pictures->contains(name))
            return FakeReply::raw("not found", 404);
        const QByteArray bytes = pictures->value(name);
        return FakeReply::raw(bytes, 200, pictureType(bytes));
    });
}
