#include "dialogs/save_file_dialog.h"

#include "utils/local_file_name.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

namespace kivo {

QString SaveFileDialog::startPath(const QString &suggestedName) {
    // A folder that does not exist would leave the dialog in the process's working folder.
    QString folder = QDir::homePath();
    for (const auto location : {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation}) {
        const QString candidate = QStandardPaths::writableLocation(location);
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            folder = candidate;
            break;
        }
    }
    // The name comes from the server: a path in it must not choose the folder.
    const QString name = LocalFileName::element(suggestedName);
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

QCoro::Task<QString> SaveFileDialog::pick(QWidget *parent, QString title, QString suggestedName) {
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title, startPath(suggestedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    // Window-modal and asynchronous: the client keeps running while the user chooses.
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
    if (!dialog)
        co_return QString();
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return QString();
    QString path = files.first();
    co_return path;
}

} // namespace kivo
