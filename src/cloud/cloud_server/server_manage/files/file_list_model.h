#pragma once

#include "models/cloud/file_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

namespace kivo {

// The entries of the folder shown, in the server's order, found by path. Both views draw from one model.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<cloud::FileItem> &files() const { return m_files; }
    const cloud::FileItem &at(int row) const { return m_files[row]; }
    // -1 when no entry has that path.
    int rowOf(const QString &path) const { return m_rows.value(path, -1); }
    void setFiles(const QList<cloud::FileItem> &files);

private:
    QList<cloud::FileItem> m_files;
    QHash<QString, int> m_rows;
};

} // namespace kivo
