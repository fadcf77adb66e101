#pragma once

#include "test_helpers.h"

#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_message_group_widget.h"
#include "pages/chat/widgets/chat_widget.h"

#include <QApplication>
#include <QHash>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <optional>

namespace kivo::test {

// Where a shown message lies in the window, while its row has a widget.
inline std::optional<QPoint> chatMessagePlace(ChatWidget *chat, const QString &id) {
    ChatHistoryList *history = chat->history();
    for (int i = 0; i < history->rowCount(); ++i)
        if (auto *row = qobject_cast<ChatMessageGroupWidget *>(history->widgetAt(i)))
            if (QWidget *message = row->messageWidget(id); message && message->isVisible())
                return message->mapTo(chat->window(), QPoint());
    return std::nullopt;
}

// Where each message lying wholly in the history's viewport is in the window, by id.
inline QHash<QString, QPoint> chatMessagesInView(ChatWidget *chat) {
    QHash<QString, QPoint> places;
    ChatHistoryList *history = chat->history();
    QWidget *viewport = history->viewport();
    for (int i = 0; i < history->rowCount(); ++i) {
        auto *row = qobject_cast<ChatMessageGroupWidget *>(history->widgetAt(i));
        if (!row || !row->isVisible())
            continue;
        for (const ChatMessage &message : row->group().messages) {
            QWidget *shown = row->messageWidget(message.id);
            if (shown && shown->isVisible() && shown->height() > 0 &&
                viewport->rect().contains(QRect(shown->mapTo(viewport, QPoint()), shown->size())))
                places.insert(message.id, shown->mapTo(chat->window(), QPoint()));
        }
    }
    return places;
}

// One wheel turn over the history as the window system delivers it: to the widget under the pointer, and on
// to its parents while they leave it.
inline void wheelOverChat(ChatWidget *chat, int delta) {
    QWidget *window = chat->window();
    QWidget *viewport = chat->history()->viewport();
    const QPoint at = viewport->mapTo(window, viewport->rect().center());
    QWidget *target = window->childAt(at);
    if (!target)
        target = window;
    const QPointF local = target->mapFrom(window, QPointF(at));
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}

// Turns the wheel up over the history, and nothing else, until no older page remains and the oldest message is
// in view. Each page that arrives, or fails, must leave every message in view when it was asked for at its place
// in the window. Empty when all went so, else what went wrong.
inline QString wheelChatToOldest(ChatWidget *chat, int maxTurns = 2000) {
    int pages = 0;
    for (int turn = 0; turn < maxTurns; ++turn) {
        // An older page changes the oldest message; a push changes the newest, and takes the view to it.
        const auto oldestId = [chat] {
            return chat->state().messages.isEmpty() ? QString() : chat->state().messages.last().id;
        };
        const auto newestId = [chat] {
            return chat->state().messages.isEmpty() ? QString() : chat->state().messages.first().id;
        };
        const QString oldestBefore = oldestId();
        const QString newestBefore = newestId();
        const QString errorBefore = chat->state().loadError;
        wheelOverChat(chat, 120);
        // Read right after the turn, before the page it may have asked for can come.
        const QHash<QString, QPoint> places = chatMessagesInView(chat);
        QCoreApplication::processEvents();
        const auto settled = [chat] {
            return !chat->state().isLoadingMore && !chat->hasPostedState() && chat->history()->isLaidOut() &&
                   !chat->history()->hasIdleWork();
        };
        if (!QTest::qWaitFor(settled, kWaitBoundMs))
            return QStringLiteral("an older page never arrived");
        // Nothing read moves up or down but by the reader's own turn: not a page that came, not one that failed,
        // not a row measured after it came. Sideways it may: the first message of a run becomes a follow-up when
        // older messages join the run. Within a few pixels: a row in view may settle by a pixel or two as it
        // measures again; a page that moves the view moves it by a screen.
        const bool arrived = oldestId() != oldestBefore;
        const bool failed = !chat->state().loadError.isEmpty() && chat->state().loadError != errorBefore;
        if (arrived)
            ++pages;
        QString moved;
        QPoint from;
        const auto stayed = [&] {
            for (auto it = places.cbegin(); it != places.cend(); ++it) {
                const std::optional<QPoint> now = chatMessagePlace(chat, it.key());
                if (!now || qAbs(now->y() - it.value().y()) > 3) {
                    moved = it.key();
                    from = it.value();
                    return false;
                }
            }
            return true;
        };
        if (newestId() == newestBefore && !QTest::qWaitFor(stayed, kWaitBoundMs)) {
            const std::optional<QPoint> now = chatMessagePlace(chat, moved);
            return QStringLiteral("%1 moved message %2 from (%3, %4) to %5")
                .arg(arrived  ? QStringLiteral("page %1").arg(pages + 1)
                     : failed ? QStringLiteral("the failure of page %1").arg(pages + 2)
                              : QStringLiteral("turn %1").arg(turn))
                .arg(moved)
                .arg(from.x())
                .arg(from.y())
                .arg(now ? QStringLiteral("(%1, %2)").arg(now->x()).arg(now->y()) : QStringLiteral("out of view"));
        }
        if (chat->state().hasMore || chat->state().messages.isEmpty())
            continue;
        const std::optional<QPoint> oldest = chatMessagePlace(chat, chat->state().messages.last().id);
        QWidget *viewport = chat->history()->viewport();
        if (oldest && viewport->rect().contains(viewport->mapFrom(chat->window(), *oldest)))
            return {};
    }
    return QStringLiteral("%1 wheel turns up left %2 messages and %3 older pages after %4 arrived")
        .arg(maxTurns)
        .arg(chat->state().messages.size())
        .arg(chat->state().hasMore ? QStringLiteral("more") : QStringLiteral("no"))
        .arg(pages);
}

} // namespace kivo::test
