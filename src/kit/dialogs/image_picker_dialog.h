#pragma once

#include "api/file/file_api.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace kivo {

class ApiService;
class Toaster;

// Lets the user choose a picture from disk, crop and turn it (or take a GIF unchanged), uploads
// it and hands the uploaded picture's paths to the caller.
class ImagePickerDialog {
public:
    // The upload: the reply body on success, false when the server refused the picture, nothing
    // when it was not sent; it toasts its own failures and rethrows transport errors.
    using Uploader = PictureUpload;
    // The platform's open-file dialog: a path, or empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
    // Where the picture comes from and where it goes; the caller's own.
    struct Source {
        Uploader upload;           // nothing is sent without it
        FileChooser chooseFile;    // the platform's open-file dialog when empty
        Toaster *toasts = nullptr; // where a failure is told; none: it is not
    };

    static QCoro::Task<void> show(QWidget *context, Source source, std::function<void(const QJsonObject &)> onSelected,
                                  QString title, double aspectRatio = 1.0, bool staticImageOnly = false,
                                  bool withCircleUi = true);

    // What the caller receives for an upload reply body.
    static QJsonObject selectionFor(const QJsonValue &body);

    static constexpr int quarterTurns(int turns, int step) { return ((turns + step) % 4 + 4) % 4; }

private:
    ImagePickerDialog() = delete;
};

} // namespace kivo
