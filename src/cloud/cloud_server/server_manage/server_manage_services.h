#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace kivo {

class ApiService;
class CloudServerStore;
class CloudServerWebSocketService;
class ImageLoader;
class Navigator;
class PlatformService;
class Toaster;
class UploadingFilesNotifier;

// What the pages of one rented server may use; the route factory builds it.
struct ServerManageServices {
    ApiService &api;
    CloudServerStore &servers;
    CloudServerWebSocketService &consoles;
    ImageLoader &images;
    Toaster &toasts;
    Navigator &navigator;
    // The root of the platform's help pages.
    QString helpSiteUrl;
    // Opens an address in the default browser; false when it could not.
    std::function<bool(const QUrl &)> openUrl;
    // The rows of the upload list; null: a page keeps its own.
    UploadingFilesNotifier *uploadingFiles = nullptr;
    // Saves downloads; null: nothing is downloaded.
    PlatformService *platform = nullptr;
};

} // namespace kivo
