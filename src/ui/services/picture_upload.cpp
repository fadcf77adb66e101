#include "services/picture_upload.h"

#include "services/api_exception.h"
#include "toasts/toaster.h"

namespace kivo {

namespace {

QCoro::Task<std::optional<QJsonValue>> uploadShowingFailures(FileApi files, Toaster *toasts, QByteArray bytes) {
    try {
        auto uploading = files.uploadImageData(std::move(bytes));
        co_return co_await uploading;
    } catch (const FileApi::UploadError &e) {
        toasts->showError(errorText(e));
        if (e.wasSent())
            co_return QJsonValue(false);
        co_return std::nullopt;
    } catch (const NetworkError &e) {
        toasts->showError(QStringLiteral("上传出错: ") + errorText(e));
        throw;
    }
}

} // namespace

PictureUpload serverPictureUpload(ApiService &api, Toaster &toasts) {
    return [files = FileApi(api), toasts = &toasts](QByteArray bytes) {
        return uploadShowingFailures(files, toasts, std::move(bytes));
    };
}

} // namespace kivo
