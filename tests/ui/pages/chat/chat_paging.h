#pragma once

#include "test_helpers.h"

#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_message_group_widget.h"
#include "pages/chat/widgets/chat_widget.h"

#include <QApplication>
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

// The message under a point of the history's viewport; empty when none lies there.
inline QString chatMessageAt(ChatWidget *chat, QPoint inViewport) {
    QWidget *under = chat->history()->viewport()->childAt(inViewport);
    for (QWidget *w = under; w; w = w->parentWidget())
        if (const QString id = w->property("chatMessageId").toString(); !id.isEmpty())
            return id;
    return {};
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
// in view. Each page that arrives must leave the message read when it was asked for at its place in the window.
// Empty when all went so, else what went wrong.
inline QString wheelChatToOldest(ChatWidget *chat, int maxTurns = 2000) {
    int pages = 0;
    for (int turn = 0; turn < maxTurns; ++turn) {
        // An older page changes the oldest message; a late push of a new one (the reader near it) may rightly
        // take the view to it.
        const auto oldestId = [chat] {
            return chat->state().messages.isEmpty() ? QString() : chat->state().messages.last().id;
        };
        const QString oldestBefore = oldestId();
        wheelOverChat(chat, 120);
        // Read right after the turn, before the page it may have asked for can come.
        const QRect view = chat->history()->viewport()->rect();
        const QString reading = chatMessageAt(chat, QPoint(view.center().x(), view.height() * 3 / 4));
        const std::optional<QPoint> place = chatMessagePlace(chat, reading);
        QCoreApplication::processEvents();
        const auto settled = [chat] {
            return !chat->state().isLoadingMore && !chat->hasPostedState() && chat->history()->isLaidOut() &&
                   !chat->history()->hasIdleWork();
        };
        if (!QTest::qWaitFor(settled, kWaitBoundMs))
            return QStringLiteral("an older page never arrived");
        if (oldestId() != oldestBefore) {
            ++pages;
            // Within a few pixels: a row in view may settle by a pixel or two as it measures again; a page that
            // moves the view moves it by a screen.
            const auto stayed = [&] {
                const std::optional<QPoint> now = chatMessagePlace(chat, reading);
                return now && (*now - *place).manhattanLength() <= 3;
            };
            if (place && !QTest::qWaitFor(stayed, kWaitBoundMs)) {
                const std::optional<QPoint> now = chatMessagePlace(chat, reading);
                return QStringLiteral("page %1 moved message %2 from (%3, %4) to %5")
                    .arg(pages + 1)
                    .arg(reading)
                    .arg(place->x())
                    .arg(place->y())
                    .arg(now ? QStringLiteral("(%1, %2)").arg(now->x()).arg(now->y()) : QStringLiteral("out of view"));
            }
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
