#pragma once

#include "api/file/file_api.h"

namespace kivo {

class ApiService;

// Pictures uploaded to the app's server as a screen runs the upload: the member is shown why one
// failed.
PictureUpload serverPictureUpload(ApiService &api);

} // namespace kivo
