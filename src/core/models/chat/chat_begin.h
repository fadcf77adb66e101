#pragma once

#include <QString>
#include <optional>

namespace kivo {

// The header shown above the oldest message once no older page remains.
struct ChatBegin {
    std::optional<QString> picture; // a circular picture; none when absent or empty
    QString title;
    QString subtitle;

    // A friend conversation's header.
    static ChatBegin forFriend(const std::optional<QString> &picture, const QString &title) {
        return {picture, title, QStringLiteral("这是您与 ") + title + QStringLiteral(" 的聊天记录")};
    }
    // A text channel's header: its description, or the channel's beginning when it has none.
    static ChatBegin forChannel(const QString &name, const QString &description) {
        return {std::nullopt, name,
                description.isEmpty() ? QStringLiteral("这是您与 ") + name + QStringLiteral(" 频道的开头")
                                      : description};
    }

    bool operator==(const ChatBegin &other) const = default;
};

} // namespace kivo
