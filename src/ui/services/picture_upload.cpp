#include "services/picture_upload.h"

#include "services/api_exception.h"
#include "services/toasts.h"

namespace kivo {

namespace {

QCoro::Task<std::optional<QJsonValue>> uploadShowingFailures(FileApi files, QByteArray bytes) {
    try {
        auto uploading = files.uploadImageData(std::move(bytes));
        co_return co_await uploading;
    } catch (const FileApi::UploadError &e) {
        Toasts::showError(errorText(e));
        if (e.wasSent())
            co_return QJsonValue(false);
        co_return std::nullopt;
    } catch (const NetworkError &e) {
        Toasts::showError(QStringLiteral("上传出错: ") + errorText(e));
        throw;
    }
}

} // namespace

PictureUpload serverPictureUpload(ApiService &api) {
    return [files = FileApi(api)](QByteArray bytes) { return uploadShowingFailures(files, std::move(bytes)); };
}

} // namespace kivo
