#pragma once

#include "cloud_server/server_manage/files/file_entries_view.h"

namespace kivo {

// The folder's entries as 80 × 80 tiles in a wrapping flow, the icon over a name of at most two lines.
class FileGridView : public FileEntriesView {
    Q_OBJECT
public:
    static constexpr int kTile = 80;

    explicit FileGridView(FileListModel &model, QWidget *parent = nullptr);

    int columnCount() const;

protected:
    QRect contentRect(int row) const override;
    int contentHeight() const override;
    std::pair<int, int> rowsIn(const QRect &content) const override;
    void paintEntry(QPainter &painter, int row, const QRect &rect, Highlight highlight) override;
    int entriesPerLine() const override { return columnCount(); }
};

} // namespace kivo
