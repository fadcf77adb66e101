#pragma once

#include "utils/keyed_rows.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <memory>

namespace kivo {

// A scrolling column of rows of varying height that only makes widgets for the rows near the viewport:
// a row in view gets its widget at once, one just beyond it between frames; it keeps its measured height
// when the widget goes, and is updated in place by key when the list changes. Holds the conversation's
// history.
class ChatHistoryList : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Row {
        QString key;
        quint64 revision = 0; // a kept row whose revision changed is updated
        int estimatedHeight = 60;
    };
    using Create = std::function<QWidget *(int index, QWidget *parent)>;
    // Gives a row's widget the row's changed content; false when it cannot show the row as it now is (left
    // untouched then, and the row gets a new widget).
    using Update = std::function<bool(QWidget *widget, int index)>;
    // Gives a widget that went out of sight to another row, as update() does for its own row.
    using Reuse = Update;

    explicit ChatHistoryList(QWidget *parent = nullptr);
    ~ChatHistoryList() override;

    void setFactory(Create create, Update update);
    // With it, widgets gone out of sight are kept (up to a few screens' worth) and handed to rows coming
    // into view: a long jump rebinds polished widgets instead of making new ones.
    void setReuse(Reuse reuse) { m_reuse = std::move(reuse); }
    // Brings the rows to this list, keeping the rows (and widgets) of keys that stay.
    // `grewAbove`: the change brought older rows above and into the rows it changed (an older page), so a
    // changed row in view grows at its top and its bottom edge holds the reader's place.
    void setRows(const QList<Row> &rows, bool grewAbove = false);
    void setContentMargins(QMargins margins);
    // Paints the page background under the rows itself: a scroll then moves the pixels already drawn and
    // paints only what it uncovers. Without it the rows lie over whatever is behind the list.
    void setOpaque(bool opaque);

    // Jumps to the newest row; does nothing before the list has been laid out.
    void scrollToBottom();
    bool isLaidOut() const { return m_laidOut; }

    int rowCount() const;
    int contentHeight() const { return m_contentHeight; }
    // The row's widget while it exists (near the viewport), else null.
    QWidget *widgetAt(int index) const;
    int rowTop(int index) const;
    int materializedCount() const;
    // Rows still to be made or widgets still to be deleted between frames.
    bool hasIdleWork() const { return m_idlePending; }

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct State;
    void relayout();
    void scheduleRelayout();
    // Between frames: makes one row that is about to come into view, or drops one widget gone far out of
    // sight, so a long jump pays only for the rows it shows.
    void doIdleStep();
    void scheduleIdle();
    int measure(QWidget *widget) const;
    // The row's widget: a kept one that takes the row, else a new one.
    QWidget *makeWidget(int index);
    void retire(QWidget *widget);
    int rowWidth() const;
    // The viewport's top edge in the window.
    int viewportTop() const;

    Create m_create;
    Update m_update;
    Reuse m_reuse;
    KeyedRows<std::shared_ptr<State>> m_rows;
    QMargins m_margins;
    int m_contentHeight = 0;
    int m_lastWidth = -1;
    int m_shownValue = 0; // the scroll position the widgets were last placed for
    int m_placedTop = 0;  // viewportTop() when the widgets were last placed
    bool m_opaque = false;
    bool m_laidOut = false;
    bool m_bottomPending = false;
    bool m_inLayout = false;
    bool m_relayoutPending = false;
    bool m_idlePending = false;
    int m_settlePasses = 0;
    QList<QPointer<QWidget>> m_retired; // hidden, reused or deleted between frames
    // What holds the view in the next layout: a row kept at `offset` from the top edge, or without one the
    // distance from the bottom.
    struct Anchor {
        bool held = false;
        std::shared_ptr<State> row;
        int offset = 0;
        bool byBottom = false; // `offset` is of the row's bottom edge
        int fromBottom = 0;
    };
    Anchor m_anchor;
};

} // namespace kivo
