#pragma once

#include "cloud_server/server_manage/files/file_entries_view.h"

namespace kivo {

// The table of the folder's entries: a header that scrolls with them, then one 40-pixel row per entry with its
// icon and name, size, kind and time in the proportions 5 : 2 : 2 : 3; every second row striped.
class FileListView : public FileEntriesView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;

    explicit FileListView(FileListModel &model, QWidget *parent = nullptr);

    // The four columns' left edges and widths for a row of `width`.
    static QList<std::pair<int, int>> columns(int width);

protected:
    QRect contentRect(int row) const override;
    int contentHeight() const override;
    std::pair<int, int> rowsIn(const QRect &content) const override;
    void paintEntry(QPainter &painter, int row, const QRect &rect, Highlight highlight) override;
    void paintAbove(QPainter &painter, int scroll) override;
    bool hasStripes() const override { return true; }
};

} // namespace kivo
