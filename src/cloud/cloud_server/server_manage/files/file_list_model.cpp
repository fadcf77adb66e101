#include "cloud_server/server_manage/files/file_list_model.h"

#include "cloud_server/server_manage/files/file_utils.h"

namespace kivo {

int FileListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_files.size()); }

QVariant FileListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const cloud::FileItem &item = m_files[index.row()];
    if (role == Qt::DisplayRole)
        return FileUtils::displayName(item.name);
    if (role == Qt::UserRole)
        return item.path;
    return {};
}

void FileListModel::setFiles(const QList<cloud::FileItem> &files) {
    beginResetModel();
    m_files = files;
    m_rows.clear();
    m_rows.reserve(m_files.size());
    for (int i = 0; i < m_files.size(); ++i)
        m_rows.insert(m_files[i].path, i);
    endResetModel();
}

} // namespace kivo
