#include "cloud_server/server_manage/files/file_context_menus.h"

#include "cloud_server/server_manage/files/file_operations.h"
#include "cloud_server/server_manage/files/file_selection.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"

#include <QPainter>
#include <QTimer>

namespace kivo {

using cloud::FileItem;

namespace {

class MenuDivider : public QWidget {
public:
    explicit MenuDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(tokens::spacing().s + 1); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const int inset = tokens::spacing().s;
        painter.fillRect(QRect(inset, height() / 2, width() - 2 * inset, 1), ThemeHelper::dividerColor());
    }
};

} // namespace

FileContextMenus::FileContextMenus(ServerFilesPage &page, FileOperations &operations, FileSelection &selection)
    : QObject(&page), m_page(page), m_operations(operations), m_selection(selection) {
    connect(&page, &ServerFilesPage::fileSecondaryTapped, this, &FileContextMenus::showForEntry);
    connect(&page, &ServerFilesPage::backgroundSecondaryTapped, this, &FileContextMenus::showForEmptyArea);
}

void FileContextMenus::later(std::function<void()> action) {
    // The page is the timer's context: the action is dropped if the page goes first.
    QTimer::singleShot(0, &m_page, std::move(action));
}

QList<FileContextMenus::Row> FileContextMenus::rows(Kind kind, const FileItem &item) {
    FileOperations *ops = &m_operations;
    ServerFilesPage *page = &m_page;
    auto deleteRow = [ops](bool divider) {
        return Row{QStringLiteral("delete_outline"), QStringLiteral("删除"), [ops] { ops->deleteFile(); }, true,
                   divider};
    };
    auto compressRow = [ops] {
        return Row{QStringLiteral("archive"), QStringLiteral("压缩"), [ops] { ops->compressFiles(); }};
    };
    switch (kind) {
    case Kind::file: {
        QList<Row> out{{QStringLiteral("open_in_new"), QStringLiteral("打开"),
                        [this, ops, item] { later([ops, item] { ops->openFile(item); }); }},
                       {QStringLiteral("download"), QStringLiteral("下载"), [ops, item] { ops->downloadFile(item); }},
                       {QStringLiteral("content_copy"), QStringLiteral("复制"), [ops, item] { ops->copyFile(item); }},
                       {QStringLiteral("drive_file_rename_outline"), QStringLiteral("重命名"),
                        [ops, item] { ops->renameFile(item, false); }},
                       compressRow()};
        if (FileOperations::isArchive(item.type))
            out.append(
                {QStringLiteral("unarchive"), QStringLiteral("解压"), [ops, item] { ops->decompressFile(item); }});
        out.append(deleteRow(true));
        return out;
    }
    case Kind::folder:
        return {{QStringLiteral("folder_open"), QStringLiteral("打开"), [page, item] { page->enterFolder(item); }},
                {QStringLiteral("drive_file_rename_outline"), QStringLiteral("重命名"),
                 [ops, item] { ops->renameFile(item, true); }},
                compressRow(),
                deleteRow(true)};
    case Kind::several:
        return {compressRow(), deleteRow(false)};
    case Kind::emptyArea: {
        FileSelection *selection = &m_selection;
        return {{QStringLiteral("refresh"), QStringLiteral("刷新"), [page] { page->refreshCurrentFolder(); }},
                {QStringLiteral("create_new_folder"), QStringLiteral("新建文件夹"), [ops] { ops->createNewFolder(); }},
                {QStringLiteral("note_add"), QStringLiteral("新建文件"),
                 [this, ops] { later([ops] { ops->createNewFile(); }); }},
                {QStringLiteral("upload"), QStringLiteral("上传"), [ops] { ops->uploadFile(); }},
                {QStringLiteral("select_all"), QStringLiteral("全选"), [selection] { selection->selectAll(); }}};
    }
    }
    return {};
}

void FileContextMenus::showForEntry(const FileItem &item, const QPoint &globalPosition) {
    m_selection.secondaryTap(item);
    Kind kind = item.isFolder() ? Kind::folder : Kind::file;
    if (m_page.selectedPaths().size() > 1)
        kind = Kind::several;
    open(kind, rows(kind, item), globalPosition);
}

void FileContextMenus::showForEmptyArea(const QPoint &globalPosition) {
    m_page.setSelectedPaths({});
    open(Kind::emptyArea, rows(Kind::emptyArea, FileItem()), globalPosition);
}

void FileContextMenus::open(Kind kind, const QList<Row> &rows, const QPoint &globalPosition) {
    if (m_menu)
        m_menu->close();
    m_kind = kind;
    QPointer<FileContextMenus> self(this);
    ContextMenuBuilder builder = [self, rows](CustomContextMenu *menu) {
        if (self)
            self->m_menu = menu;
        QList<QWidget *> widgets;
        QWidget *parent = menu ? menu->panel() : nullptr;
        for (const Row &row : rows) {
            if (row.dividerBefore)
                widgets.append(new MenuDivider(parent));
            widgets.append(new ContextMenuEntry(row.icon, row.text, row.action, menu, row.destructive));
        }
        return widgets;
    };
    const QPoint at = m_page.window()->mapFromGlobal(globalPosition);
    m_tasks.start(showCustomContextMenu(builder, &m_page, at));
}

} // namespace kivo
