#pragma once

#include "models/cloud/file_item.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRectF>

namespace kivo {

class FileEntriesView;
class ServerFilesPage;

// How the user picks entries: a click selects one, a Ctrl-click (Control read from the click itself) adds
// one, Ctrl+A takes the whole listing and a rubber band dragged over the file area takes what it overlaps.
// The band is kept in the page's coordinates and compared with where the views draw their entries now.
class FileSelection : public QObject {
    Q_OBJECT
public:
    FileSelection(ServerFilesPage &page, QWidget *fileArea);

    void watchView(FileEntriesView *view);
    void tap(const cloud::FileItem &item);
    // A right click: an entry not yet selected becomes the only one.
    void secondaryTap(const cloud::FileItem &item);
    void selectAll();

    bool isSelecting() const { return m_selecting; }
    // The band in the page's coordinates, kept inside the file area.
    QRectF selectionRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin(const QPoint &at);
    void update(const QPoint &at);
    void end();
    void recompute();
    QRect fileAreaRect() const;

    ServerFilesPage &m_page;
    QWidget *m_area;
    Qt::KeyboardModifiers m_clickModifiers;
    bool m_selecting = false;
    QPoint m_start;
    QPoint m_end;
};

} // namespace kivo
