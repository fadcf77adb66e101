#pragma once

#include "models/chat/chat_begin.h"
#include "models/chat_message.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_view_context.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace kivo {

class BusySpinner;
class ImageLoader;
class LoadErrorView;

// The conversation view that friend conversations, text channels and the room page embed: the history
// grouped by day and sender, an optional header above the oldest message, a spinner while an older page
// loads, and the editor below. It holds no messages of its own: the owner passes its current list.
class ChatWidget : public QWidget {
    Q_OBJECT
public:
    // What the owner has loaded; the view is brought to it in place.
    struct State {
        std::optional<ChatBegin> begin;
        QList<ChatMessage> messages; // newest first
        bool hasMore = false;        // older pages remain on the server
        bool isLoadingMore = false;
        // Why the last page failed to load; empty when it loaded. A failed first page is never shown as an
        // empty conversation.
        QString loadError;
    };

    struct Options {
        // Asks the owner for the next older page; called near the top, never while a page loads.
        std::function<void()> onLoadMore;
        // Asks the owner to load the page that failed again.
        std::function<void()> onRetry;
        // Builds the chat editor, which the owner gives its send callback, draft key, extra actions and
        // expand button. Built only when the member may send.
        std::function<QWidget *(QWidget *parent)> editor;
        bool canSend = true;
        bool transparent = false;
        ChatViewContext context;
        // Loads the header picture, avatars and message pictures; without it they show their fallbacks.
        ImageLoader *imageLoader = nullptr;
    };

    static constexpr int kLoadMoreThreshold = 50;
    // A long run is shown in rows, so a message added to it lays out one short row rather than the whole run.
    // A row starts at a message picked by its id alone (about one in kRowStartEvery), so the rows stay the same
    // whichever end of the run grows: an older page keeps the rows the reader is reading. A row never holds more
    // than kFollowUpsPerRow messages.
    static constexpr int kRowStartEvery = 24;
    static constexpr int kFollowUpsPerRow = 160;
    // The most messages a row widget taken again for another row may lose.
    static constexpr int kShedPerReuse = 8;
    // The [from, to) spans of a run's rows, in the run's order; from a row's start `from` on, those of the rest.
    static QList<std::pair<qsizetype, qsizetype>> rowSpans(const QList<ChatMessage> &run, qsizetype from = 0);

    ChatWidget(Options options, State state, QWidget *parent = nullptr);

    static constexpr int kFrameMs = 16;

    void setState(State state);
    // The same for a pushed message: states posted within one frame are shown together, the last one
    // winning, so a flood costs one regroup and one layout a frame. setState() drops a posted state.
    void postState(State state);
    // The same, the state read from the owner when the frame comes: pushes within a frame then cost the owner
    // no copy of its list each (a list the view still holds is copied when the owner changes it).
    void postState(std::function<State()> current);
    // The state shown; a posted one is not in it yet.
    const State &state() const { return m_state; }
    bool hasPostedState() const { return bool(m_posted); }
    void setFrameInterval(int ms) { m_frame.setInterval(ms); }
    // How often the view was brought to a new state.
    int rebuildCount() const { return m_rebuilds; }
    // How many messages the view has put in groups over its life: a change at the newest end groups what changed,
    // a change of anything else nothing.
    qint64 groupedCount() const { return m_grouped; }

    // Jumps to the newest message; does nothing before the history has been laid out. With a state
    // posted, it jumps once that state shows.
    void scrollToBottom();

    // Oldest first, one group per run of a sender's messages within a day.
    static QList<ChatMessageGroup> groupMessages(const QList<ChatMessage> &newestFirst);
    // The day of a time as it carries it: "yyyy-MM-dd", without conversion to local time.
    static QString dayKey(const QDateTime &time);

    ChatHistoryList *history() const { return m_history; }
    const QList<ChatMessageGroup> &groups() const { return m_groups; }
    bool showsHeader() const;
    BusySpinner *loadingSpinner() const { return m_spinner; }
    LoadErrorView *loadErrorView() const { return m_error; }
    QWidget *editor() const { return m_editor; }
    QWidget *noPermissionNotice() const { return m_notice; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where a row's messages lie: [from, to) of a group's messages.
    struct Place {
        int group = 0;
        qsizetype from = 0;
        qsizetype to = 0;
    };
    // What a group's row was last given: kept while none of its messages changed.
    struct Revision {
        quint64 value = 0;
        qsizetype size = 0;
        bool divider = false;
    };
    // Brings the groups and rows from the previous list to the current one.
    void rebuild(QList<ChatMessage> previous);
    // Brings the list shown before to the current one by its changed span [head, size - tail), so the view
    // holds a list of its own rather than the owner's.
    void keepOwnList(QList<ChatMessage> previous, qsizetype head, qsizetype tail);
    void applyPosted();
    // Hands the list its rows, the header first when it shows; nothing when neither rows nor header changed.
    void showRows(bool rowsChanged, bool older);
    ChatMessageGroup rowGroup(const Place &place) const;
    // Gives a message row the group it now shows; false when the widget is not of the row's kind.
    bool bindRow(QWidget *widget, int index);
    void onScrolled(int value);
    void onScrollAction(int action);
    // Groups as groupMessages() does. `touched` gets, in the order of the groups, where in each group lies its
    // first message whose index (newest first) is in [changedFrom, changedTo); -1 for a group without one.
    // `inOrder` tells whether no day came back after another, so the groups read oldest first are the
    // messages in the list's order.
    static QList<ChatMessageGroup> group(const QList<ChatMessage> &newestFirst, qsizetype changedFrom,
                                         qsizetype changedTo, QList<qsizetype> *touched, bool *inOrder = nullptr);
    // The current groups when only the newest `changed` messages differ from what m_groups was made of
    // (`dropped` of its newest messages are gone): the groups of the unchanged older messages are kept and
    // the rest grouped on from there. False when that would differ from a full grouping. `touched` as group()
    // gives it.
    bool regroupNewest(qsizetype dropped, qsizetype changed, QList<qsizetype> *touched);

    Options m_options;
    State m_state;
    QList<ChatMessageGroup> m_groups;
    bool m_groupsInOrder = true;
    QList<Place> m_places;                  // by row, after the header
    QList<ChatHistoryList::Row> m_rowCache; // by row, after the header
    QHash<QString, Revision> m_revisions;   // by row key
    QStringList m_groupKeys;                // by group: its first message's run, before a repeat's number
    QStringList m_groupRepeats;             // by group: what names its rows apart from an earlier repeat of its run
    QHash<QString, int> m_keyCounts;        // groups per run key
    QHash<QString, QString> m_keptNames;    // a row's first message → the name its row had before older joined
    std::function<State()> m_posted;
    bool m_bottomAfterPosted = false;
    bool m_olderAsked = false;
    bool m_errorRoomKept = false; // the failed page's notice hidden while it is asked again, its room kept
    bool m_headerShown = false;
    quint64 m_headerRevision = 0;
    QTimer m_frame;
    int m_rebuilds = 0;
    qint64 m_grouped = 0;
    void placeSpinner();
    QWidget *m_spinnerBox = nullptr;
    BusySpinner *m_spinner = nullptr;
    LoadErrorView *m_error = nullptr;
    ChatHistoryList *m_history = nullptr;
    QWidget *m_editor = nullptr;
    QWidget *m_notice = nullptr;
};

} // namespace kivo
