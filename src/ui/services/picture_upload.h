#pragma once

#include "api/file/file_api.h"

namespace kivo {

class ApiService;
class Toaster;

// Pictures uploaded to the app's server as a screen runs the upload: the member is shown why one
// failed, through the screen's toasts (which outlive the upload).
PictureUpload serverPictureUpload(ApiService &api, Toaster &toasts);

} // namespace kivo
