#pragma once

#include "models/cloud/file_item.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMimeData;
class QTemporaryDir;

namespace kivo {

class ClickTimer;
class FileListModel;

// What the list and the grid share: entries painted from the model (no widget per entry), their highlights,
// taps and double taps, right clicks, dragging the selected entries and drops on folder entries, and the keys
// of a file manager: the arrows (Home, End, Page Up and Down) move the current entry and select it, with Shift
// a range from the anchor, with Control the current entry alone; Space selects or deselects the current entry
// (Shift: the range); Enter opens it; the menu key or Shift+F10 opens its menu. The page owns the entries and
// the selection; the view reports and draws.
class FileEntriesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Highlight { none, stripe, hovered, selected, dragOver };
    static constexpr int kDoubleTapMs = 300;

    explicit FileEntriesView(FileListModel &model, QWidget *parent = nullptr);
    ~FileEntriesView() override;

    void setSelectedPaths(const QSet<QString> &paths);
    const QSet<QString> &selectedPaths() const { return m_selected; }
    void setClickTimer(ClickTimer *timer); // the view takes it
    // Starts a drag of the data with its preview; the default runs the platform's drag.
    void setDragStarter(std::function<void(QMimeData *, const QPixmap &)> starter) { m_startDrag = std::move(starter); }

    // The entry's rectangle where it is drawn now, in `in`'s coordinates (an ancestor); empty when the entry is
    // not in the view.
    QRect entryRect(const QString &path, const QWidget *in) const;
    // Every entry laid out at least partly in sight, with its current rectangle in `in`'s coordinates.
    QList<std::pair<QString, QRect>> visibleEntryRects(const QWidget *in) const;
    Highlight highlightOf(int row) const;
    QString hoveredPath() const { return m_hovered; }
    // The entry the keys act on; empty before any.
    QString currentPath() const { return m_current; }
    QString dragOverPath() const { return m_dragOver; }
    bool isEmptyView() const;
    // The entry under a point of the viewport; -1 for none.
    int rowAt(const QPoint &viewportPoint) const;
    void scrollToRow(int row);

signals:
    void fileTap(const kivo::cloud::FileItem &item);
    void fileDoubleTap(const kivo::cloud::FileItem &item);
    void fileSecondaryTap(const kivo::cloud::FileItem &item, const QPoint &globalPosition);
    void filesDroppedOnFolder(const QList<kivo::cloud::FileItem> &items, const kivo::cloud::FileItem &folder);
    // A drag entered a folder entry (its name) or left it or dropped (empty).
    void dragOverFolderChanged(const QString &folderName);
    // The entries moved on screen (scrolled, laid out anew, changed).
    void entriesMoved();
    // The keys chose these entries.
    void selectionRequested(const QSet<QString> &paths);
    // The menu key with no entry to act on: the menu of the folder itself.
    void areaMenuRequested(const QPoint &globalPosition);
    // Backspace or Alt+Up: the folder above the one shown.
    void parentFolderRequested();

protected:
    // The entry's rectangle in content coordinates (the top of the content is 0 before scrolling).
    virtual QRect contentRect(int row) const = 0;
    virtual int contentHeight() const = 0;
    // The rows whose rectangles may meet the content rectangle, as [first, last].
    virtual std::pair<int, int> rowsIn(const QRect &content) const = 0;
    virtual void paintEntry(QPainter &painter, int row, const QRect &rect, Highlight highlight) = 0;
    virtual void paintAbove(QPainter &painter, int scroll);
    virtual bool hasStripes() const { return false; }
    // How many entries one line of the layout holds: Up and Down move by that much.
    virtual int entriesPerLine() const { return 1; }
    QColor highlightFill(Highlight highlight) const;
    void paintHighlight(QPainter &painter, const QRectF &rect, Highlight highlight, qreal radius) const;
    void relayout();
    int scrollOffset() const;
    const FileListModel &model() const { return m_model; }
    // A row's texts as drawn (lines of a name, cells cut to width). Shaping text is the dearest part of a paint
    // and a scroll repaints every row in sight, so they are kept until the entries, the font or the view's width
    // change.
    template <typename Make> const QStringList &rowTexts(int row, Make make) {
        if (viewport()->width() != m_rowTextsWidth) {
            m_rowTexts.clear();
            m_rowTextsWidth = viewport()->width();
        }
        auto found = m_rowTexts.constFind(row);
        if (found != m_rowTexts.cend())
            return *found;
        if (m_rowTexts.size() >= kRowTextsKept)
            m_rowTexts.clear();
        return *m_rowTexts.insert(row, make());
    }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void press(QMouseEvent *event);
    void tap(int row);
    // Makes `row` the current entry, in sight; the selection follows as the modifiers say.
    void moveTo(int row, Qt::KeyboardModifiers modifiers);
    QSet<QString> rangeTo(int row) const;
    void showRow(int row);
    void setHovered(const QString &path);
    void setDragOver(const QString &path);
    void startDrag();
    void modelReset();
    int folderRowAt(const QPoint &viewportPoint) const;

    static constexpr qsizetype kRowTextsKept = 2048;

    FileListModel &m_model;
    QHash<int, QStringList> m_rowTexts;
    int m_rowTextsWidth = -1;
    QSet<QString> m_selected;
    QString m_hovered;
    QString m_current;
    QString m_anchor; // where a Shift range starts
    QString m_dragOver;
    ClickTimer *m_clickTimer;
    std::optional<cloud::FileItem> m_lastClicked;
    int m_clickCount = 0;
    int m_pressRow = -1;
    QPoint m_pressPoint;
    bool m_dragged = false;
    std::function<void(QMimeData *, const QPixmap &)> m_startDrag;
    std::unique_ptr<QTemporaryDir> m_dragFolder; // the dragged-out files live as long as the view
};

} // namespace kivo
