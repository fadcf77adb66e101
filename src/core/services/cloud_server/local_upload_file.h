#pragma once

#include <QString>
#include <optional>

namespace kivo {

// One local file handed to the upload queue.
struct LocalUploadFile {
    std::optional<QString> path; // none: an item dropped from outside that has no local file
    QString name;                // its name on the server, relative to the target folder ("sub/b.txt")
    qint64 size = 0;
};

} // namespace kivo
