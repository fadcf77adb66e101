#pragma once

#include "models/cloud/file_item.h"
#include "popups/custom_context_menu.h"
#include "utils/task_scope.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

namespace kivo {

class FileOperations;
class FileSelection;
class ServerFilesPage;

// The file manager's four context menus: of a file, of a folder, of several entries and of the empty area.
class FileContextMenus : public QObject {
    Q_OBJECT
public:
    enum class Kind { file, folder, several, emptyArea };

    struct Row {
        QString icon;
        QString text;
        std::function<void()> action;
        bool destructive = false;
        bool dividerBefore = false;
    };

    FileContextMenus(ServerFilesPage &page, FileOperations &operations, FileSelection &selection);

    // A right click on an entry, at a global position.
    void showForEntry(const cloud::FileItem &item, const QPoint &globalPosition);
    // A right click outside every entry.
    void showForEmptyArea(const QPoint &globalPosition);

    // The rows of a menu for an entry (none for the empty area).
    QList<Row> rows(Kind kind, const cloud::FileItem &item);
    CustomContextMenu *openMenu() const { return m_menu; }
    Kind openKind() const { return m_kind; }

private:
    void open(Kind kind, const QList<Row> &rows, const QPoint &globalPosition);
    // Runs after the menu has gone, while the page is still there.
    void later(std::function<void()> action);

    ServerFilesPage &m_page;
    FileOperations &m_operations;
    FileSelection &m_selection;
    QPointer<CustomContextMenu> m_menu;
    Kind m_kind = Kind::emptyArea;
    TaskScope m_tasks;
};

} // namespace kivo
