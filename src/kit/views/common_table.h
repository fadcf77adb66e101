#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace kivo {

class LoadErrorView;

// One cell of a table row: its view and its share of the row's width.
struct TableCell {
    QWidget *widget = nullptr;
    int flex = 1;
};

// Records as a table: a header row and a body of fixed height that scrolls and asks for the next page
// (reachBottom) when the user reaches its end. The owner loads the pages and adds their rows.
class CommonTable : public QWidget {
    Q_OBJECT
public:
    explicit CommonTable(QWidget *parent = nullptr);

    // A label cell; header cells are bold.
    static TableCell textCell(const QString &text, int flex = 1, bool bold = false);

    void setHeaderCells(const QList<TableCell> &cells);
    // Replaces all rows; the table takes the cells' widgets.
    void setRows(const QList<QList<TableCell>> &rows);
    // Adds a loaded page below the rows already shown.
    void appendRows(const QList<QList<TableCell>> &rows);
    int rowCount() const { return m_rowCount; }

    // Shown instead of the body while there are no rows ("加载中..." or "暂无数据").
    void setEmptyText(const QString &text);
    QString emptyText() const;
    // A failed first load: "加载失败" with "重试" (which runs `retry`) instead of the empty text.
    void setRetry(std::function<void()> retry);
    void setLoadFailed(bool failed);
    LoadErrorView *errorView() const { return m_error; }
    void setBodyHeight(int height);
    // A spinner row after the last row while a further page loads.
    void setLoadingMore(bool loading);
    bool isLoadingMore() const { return m_loadingMore; }
    // Whether further pages exist. While true and the rows do not fill the body, the table asks for the
    // next page by itself, since the user cannot scroll to an end that is already on screen.
    void setHasMore(bool hasMore);

    QWidget *header() const { return m_header; }
    QScrollArea *body() const { return m_body; }
    QWidget *emptyView() const { return m_empty; }
    QWidget *loadingRow() const { return m_spinner; }
    QWidget *rowWidget(int index) const;

signals:
    void reachBottom();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int bodyRightInset() const;
    void alignHeader();
    void onScroll(int value);
    void addRows(const QList<QList<TableCell>> &rows);
    void updateBodyVisibility();
    void scheduleFillCheck();
    void checkFill();

    QWidget *m_header = nullptr;
    QScrollArea *m_body = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    LoadErrorView *m_error = nullptr;
    bool m_failed = false;
    int m_headerInset = -1; // the width the header leaves free at its right, as the body's scroll bar takes it
    int m_rowCount = 0;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    bool m_bottomReached = false;
    bool m_fillAsked = false; // the current rows have already asked to be filled up
    bool m_fillCheckPending = false;
};

} // namespace kivo
