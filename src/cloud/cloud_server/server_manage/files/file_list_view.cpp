#include "cloud_server/server_manage/files/file_list_view.h"

#include "cloud_server/server_manage/files/file_list_model.h"
#include "cloud_server/server_manage/files/file_utils.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/spacing.h"
#include "utils/shown_text.h"

#include <QPainter>
#include <QScrollBar>

namespace kivo {

FileListView::FileListView(FileListModel &model, QWidget *parent) : FileEntriesView(model, parent) {
    setObjectName(QStringLiteral("fileListView"));
}

QList<std::pair<int, int>> FileListView::columns(int width) {
    // 5 : 2 : 2 : 3 of twelve shares.
    static constexpr int kEnds[] = {5, 7, 9, 12};
    QList<std::pair<int, int>> out;
    int left = 0;
    for (const int end : kEnds) {
        const int right = width * end / 12;
        out.append({left, right - left});
        left = right;
    }
    return out;
}

QRect FileListView::contentRect(int row) const {
    return QRect(0, kRowHeight * (row + 1), viewport()->width(), kRowHeight);
}

int FileListView::contentHeight() const { return kRowHeight * (model().rowCount() + 1); }

std::pair<int, int> FileListView::rowsIn(const QRect &content) const {
    return {content.top() / kRowHeight - 1, content.bottom() / kRowHeight - 1};
}

void FileListView::paintEntry(QPainter &p, int row, const QRect &rect, Highlight highlight) {
    const cloud::FileItem &item = model().at(row);
    paintHighlight(p, rect, highlight, 0);
    const FileManagerLook &look = tokens::fileManager();
    const int pad = tokens::spacing().l;
    const auto cols = columns(rect.width() - 2 * pad);
    const QFont text = pixelFont(font(), look.rowTextSize, false);
    p.setFont(text);
    const QFontMetrics metrics(text);
    // Name column: the icon, then the name cut with an ellipsis.
    const int iconTop = rect.top() + (rect.height() - FileUtils::kIconSize) / 2;
    const int nameLeft = rect.left() + pad + cols[0].first;
    p.drawPixmap(nameLeft, iconTop, FileUtils::getFileIcon(item.type, devicePixelRatioF()));
    const int textLeft = nameLeft + FileUtils::kIconSize + tokens::spacing().s;
    const int nameWidth = cols[0].second - FileUtils::kIconSize - 2 * tokens::spacing().s;
    const auto cell = [&](int i) {
        return QRect(rect.left() + pad + cols[i].first, rect.top(), cols[i].second - tokens::spacing().s,
                     rect.height());
    };
    // The name, then size, kind and time, each cut to its cell.
    const QStringList &texts = rowTexts(row, [&] {
        const QString details[] = {FileUtils::formatFileSize(item.size), FileUtils::kindLabel(item.type),
                                   FileUtils::formatDate(item.modified)};
        QStringList out{ShownText::elided(metrics, FileUtils::displayName(item.name), Qt::ElideRight, nameWidth)};
        for (int i = 1; i < 4; ++i)
            out.append(ShownText::elided(metrics, details[i - 1], Qt::ElideRight, cell(i).width()));
        return out;
    });
    p.setPen(ThemeHelper::textColor());
    p.drawText(QRect(textLeft, rect.top(), nameWidth, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, texts[0]);
    p.setPen(ThemeHelper::secondaryTextColor());
    for (int i = 1; i < 4; ++i)
        p.drawText(cell(i), Qt::AlignVCenter | Qt::AlignLeft, texts[i]);
}

void FileListView::paintAbove(QPainter &p, int scroll) {
    // The header belongs to the content: it scrolls away with the rows.
    const QRect header(0, -scroll, viewport()->width(), kRowHeight);
    if (header.bottom() < 0)
        return;
    p.fillRect(header, ThemeHelper::cardColor());
    const int pad = tokens::spacing().l;
    const auto cols = columns(header.width() - 2 * pad);
    p.setFont(pixelFont(font(), tokens::fileManager().headerTextSize, true));
    p.setPen(ThemeHelper::textColor());
    const QString titles[] = {QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                              QStringLiteral("修改日期")};
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(pad + cols[i].first, header.top(), cols[i].second, header.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, titles[i]);
}

} // namespace kivo
