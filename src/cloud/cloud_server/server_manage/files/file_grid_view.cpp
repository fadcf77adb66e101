#include "cloud_server/server_manage/files/file_grid_view.h"

#include "cloud_server/server_manage/files/file_list_model.h"
#include "cloud_server/server_manage/files/file_utils.h"
#include "style/pixel_font.h"
#include "style/wrapped_text.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/spacing.h"

#include <QPainter>

namespace kivo {

FileGridView::FileGridView(FileListModel &model, QWidget *parent) : FileEntriesView(model, parent) {
    setObjectName(QStringLiteral("fileGridView"));
}

int FileGridView::columnCount() const {
    return qMax(1, (viewport()->width() - 2 * tokens::spacing().s + tokens::spacing().xs) /
                       (kTile + tokens::spacing().xs));
}

QRect FileGridView::contentRect(int row) const {
    const int columns = columnCount();
    return QRect(tokens::spacing().s + (row % columns) * (kTile + tokens::spacing().xs),
                 tokens::spacing().s + (row / columns) * (kTile + tokens::spacing().s), kTile, kTile);
}

int FileGridView::contentHeight() const {
    const int rows = (model().rowCount() + columnCount() - 1) / columnCount();
    return rows == 0 ? 0 : 2 * tokens::spacing().s + rows * kTile + (rows - 1) * tokens::spacing().s;
}

std::pair<int, int> FileGridView::rowsIn(const QRect &content) const {
    const int columns = columnCount();
    const int step = kTile + tokens::spacing().s;
    const int firstLine = qMax(0, (content.top() - tokens::spacing().s) / step);
    const int lastLine = qMax(0, (content.bottom() - tokens::spacing().s) / step);
    return {firstLine * columns, (lastLine + 1) * columns - 1};
}

void FileGridView::paintEntry(QPainter &p, int row, const QRect &rect, Highlight highlight) {
    const cloud::FileItem &item = model().at(row);
    paintHighlight(p, rect, highlight, tokens::radius().large);
    const int pad = tokens::spacing().xs;
    const int iconTop = rect.top() + tokens::spacing().s;
    p.drawPixmap(rect.left() + (rect.width() - FileUtils::kIconSize) / 2, iconTop,
                 FileUtils::getFileIcon(item.type, devicePixelRatioF()));
    const QFont font = pixelFont(this->font(), tokens::fileManager().tileTextSize, false);
    p.setFont(font);
    p.setPen(ThemeHelper::textColor());
    const QFontMetrics metrics(font);
    const int width = rect.width() - 2 * pad;
    int top = iconTop + FileUtils::kIconSize + tokens::spacing().xs;
    const QStringList &lines = rowTexts(row, [&] {
        return wrapped_text::lines(FileUtils::displayName(item.name), font, width, 2,
                                   QTextOption::WrapAtWordBoundaryOrAnywhere);
    });
    for (const QString &line : lines) {
        p.drawText(QRect(rect.left() + pad, top, width, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        top += metrics.height();
    }
}

} // namespace kivo
