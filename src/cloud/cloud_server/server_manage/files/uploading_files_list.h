#pragma once

#include "services/cloud_server/local_upload_file.h"
#include "services/cloud_server/uploading_file_info.h"
#include "utils/keyed_rows.h"

#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace kivo {

class CloudServerStore;
class Toaster;
class UploadingFilesNotifier;

// The upload list of the toolbar's popup: a header with the count and "取消所有", then one row per upload with
// its progress, bytes, speed and a cross; "没有正在上传的文件" without rows. Rows stay in place by id.
class UploadingFilesList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 450;

    UploadingFilesList(UploadingFilesNotifier &rows, CloudServerStore &servers, Toaster &toasts,
                       QWidget *parent = nullptr);

    // The file manager's entry point: queues every file not already waiting or running for the same server,
    // folder and name, and names each skipped one in a toast.
    static void addFiles(UploadingFilesNotifier &rows, CloudServerStore &servers, Toaster &toasts,
                         QList<LocalUploadFile> files, const QString &serverId, const QString &directory,
                         std::function<void()> onDone);

    // "uploaded / total • speed" and "N%" of a row.
    static QString bytesText(const UploadingFileInfo &row);
    static QString percentText(const UploadingFileInfo &row);
    // A failed row: "上传失败: reason • uploaded / total".
    static QString failedText(const UploadingFileInfo &row);

    int rowCount() const { return int(m_rowWidgets.size()); }
    bool isShowingEmpty() const;
    QWidget *rowWidget(const QString &id) const;
    void cancelAll();

private:
    void sync();

    UploadingFilesNotifier &m_rows;
    CloudServerStore &m_servers;
    Toaster &m_toasts;
    QLabel *m_count;
    QWidget *m_cancelAll;
    QWidget *m_empty;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    KeyedRows<QWidget *> m_rowWidgets;
};

} // namespace kivo
