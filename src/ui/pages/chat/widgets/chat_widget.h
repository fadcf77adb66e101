#pragma once

#include "models/chat/chat_begin.h"
#include "models/chat_message.h"
#include "pages/chat/widgets/chat_view_context.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace kivo {

class BusySpinner;
class ChatHistoryList;
class ImageLoader;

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
    };

    struct Options {
        // Asks the owner for the next older page; called near the top, never while a page loads.
        std::function<void()> onLoadMore;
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

    ChatWidget(Options options, State state, QWidget *parent = nullptr);

    void setState(State state);
    const State &state() const { return m_state; }

    // Jumps to the newest message; does nothing before the history has been laid out.
    void scrollToBottom();

    // Oldest first, one group per run of a sender's messages within a day.
    static QList<ChatMessageGroup> groupMessages(const QList<ChatMessage> &newestFirst);
    // The day of a time as it carries it: "yyyy-MM-dd", without conversion to local time.
    static QString dayKey(const QDateTime &time);

    ChatHistoryList *history() const { return m_history; }
    const QList<ChatMessageGroup> &groups() const { return m_groups; }
    bool showsHeader() const;
    BusySpinner *loadingSpinner() const { return m_spinner; }
    QWidget *editor() const { return m_editor; }
    QWidget *noPermissionNotice() const { return m_notice; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What a group's row was last given: kept while none of its messages changed.
    struct Revision {
        quint64 value = 0;
        qsizetype size = 0;
        bool divider = false;
    };
    // Brings the groups and rows from the previous list to the current one.
    void rebuild(const QList<ChatMessage> &previous);
    void onScrolled(int value);
    // Groups as groupMessages() does; a group holding a message whose index (newest first) lies in
    // [changedFrom, changedTo) is marked in `touched`, in the order of the groups.
    static QList<ChatMessageGroup> group(const QList<ChatMessage> &newestFirst, qsizetype changedFrom,
                                         qsizetype changedTo, QList<bool> *touched);

    Options m_options;
    State m_state;
    QList<ChatMessageGroup> m_groups;
    QHash<QString, Revision> m_revisions; // by row key
    QWidget *m_spinnerBox = nullptr;
    BusySpinner *m_spinner = nullptr;
    ChatHistoryList *m_history = nullptr;
    QWidget *m_editor = nullptr;
    QWidget *m_notice = nullptr;
};

} // namespace kivo
