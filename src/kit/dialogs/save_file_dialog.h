#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace kivo {

// The system's save dialog for downloads, shown without blocking the event loop.
class SaveFileDialog {
public:
    // The chosen path, or "" when the user cancels. It opens in the download folder with the
    // suggested name (its last path element only).
    static QCoro::Task<QString> pick(QWidget *parent, QString title, QString suggestedName);

    // Where the dialog starts for a suggested name.
    static QString startPath(const QString &suggestedName);

private:
    SaveFileDialog() = delete;
};

} // namespace kivo
