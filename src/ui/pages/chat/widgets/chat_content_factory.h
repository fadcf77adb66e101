#pragma once

#include "pages/chat/widgets/chat_view_context.h"

#include <QDateTime>
#include <QString>

class QWidget;

namespace kivo {

// Draws the displayable part of a message by its type.
class ChatContentFactory {
public:
    // How a "text" content is shown: a Delta document, legacy HTML, or plain text.
    enum class TextKind { none, document, html, plain };

    // The content drawn by type inside its hover box; nothing (null) for unknown types.
    static QWidget *build(const ChatMessageContent &part, const ChatViewContext &context, bool allowLocalPictures,
                          QWidget *parent);
    // The view of a "text" content; null for an empty text.
    static QWidget *buildText(const QString &text, const ChatViewContext &context, bool allowLocalPictures,
                              QWidget *parent);
    static TextKind textKind(const QString &text);
    // Gives `content` (made by build() for another part) this part when it is drawn the same way; false
    // when it is not (then `content` is left as it was).
    static bool rebind(QWidget *content, const ChatMessageContent &part, const ChatViewContext &context,
                       bool allowLocalPictures, QWidget *parent);

    // Hours and minutes as the time carries them (no conversion to local time).
    static QString formatTime(const QDateTime &time);

    static constexpr int kPictureMaxWidth = 260;
};

} // namespace kivo
