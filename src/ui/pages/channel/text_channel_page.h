#pragma once

#include "api/channel/channel_son_api.h"
#include "api/channel/channel_son_record_api.h"
#include "models/chat/chat_begin.h"
#include "models/chat_message.h"
#include "services/channel/channel_chat_service.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QVariantAnimation;

namespace kivo {

class ApiService;
class ChannelProvider;
class ChatWidget;
class IconGlyph;
class FriendSessionRepository;
class ImageLoader;
class MemberList;
class MemberListService;
class MemberToggleButton;
class Navigator;
class Preferences;
class Toaster;
class UserService;

// One channel of a server at "/channel/:channelId/:subChannel": its title bar, its history page by page
// in the conversation view with the editor, the server's member column and, on a server the member
// only previews, a banner that offers to join.
class TextChannelPage : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ChannelProvider &channels;
        UserService &user;
        MemberListService &memberLists;
        Preferences &preferences; // the editor's drafts
        ImageLoader &images;
        Navigator &navigator;
        Toaster &toasts;
        FriendSessionRepository *sessions = nullptr; // the profile card's "私信"
        // Draws invitation messages; none shows them as text.
        std::function<QWidget *(const ChatMessageContent &part, QWidget *parent)> inviteCard = {};
    };

    static constexpr int kMemberColumnWidth = 240;
    static constexpr int kMemberColumnMs = 150;

    TextChannelPage(QString channelId, QString subChannel, Services services, QWidget *parent = nullptr);

    // Another server or channel: the page empties and loads the new one; replies for the old are dropped.
    void setChannel(QString channelId, QString subChannel);

    const QString &channelId() const { return m_channelId; }
    const QString &subChannel() const { return m_subChannel; }
    const std::optional<channel_son::ChannelSon> &channelSon() const { return m_channelSon; }
    const std::optional<ChatBegin> &chatBegin() const { return m_chatBegin; }
    const QList<ChatMessage> &messages() const { return m_messages; }
    int currentPage() const { return m_currentPage; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool isJoining() const { return m_joining; }
    bool isMemberListShown() const { return m_showMemberList; }
    // Sending needs "add_message" in the open channel.
    bool canSend() const;

    ChatWidget *chat() const { return m_chat; }
    QStackedWidget *chatStack() const { return m_chatStack; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }
    MemberToggleButton *memberToggle() const { return m_memberToggle; }
    MemberList *memberList() const { return m_memberList; }
    QWidget *memberColumn() const { return m_memberColumn; }
    QWidget *previewBanner() const { return m_banner; }
    QWidget *joinButton() const { return m_join; }
    QWidget *backButton() const { return m_back; }

    void loadMoreMessages();
    // What failed to load (the channel's details, a page of its history), asked for again.
    void retryLoad();
    void sendMessage(QJsonArray operations);
    void toggleMemberList();
    void join();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> initializeChannel(quint64 ticket);
    QCoro::Task<void> initChannelSon(quint64 ticket);
    QCoro::Task<void> loadMessages(quint64 ticket);
    QCoro::Task<void> runJoin();
    void buildTitleBar(QWidget *bar);
    QWidget *buildBanner();
    void updateTitle();
    void updateChat();
    QString chatError() const;
    void rebuildChat();
    void applyMemberColumn(bool animate);
    void placeBanner();
    void scrollToNewestLater();

    QString m_channelId;
    QString m_subChannel;
    Services m_services;
    ChannelSonApi m_sonApi;
    ChannelSonRecordApi m_recordApi;
    ChannelChatService m_chatService;
    RequestGeneration m_loads; // one ticket per opened channel
    quint64 m_ticket = 0;

    std::optional<channel_son::ChannelSon> m_channelSon;
    std::optional<ChatBegin> m_chatBegin;
    QList<ChatMessage> m_messages; // newest first
    QSet<QString> m_ownIds;        // typed here: their pictures may be local files
    int m_currentPage = 1;
    bool m_loadingMore = false;
    QString m_loadError;   // why the last page of the history failed; empty when it loaded
    QString m_detailError; // why the channel's details failed; empty when they loaded
    bool m_hasMore = true;
    bool m_loading = true;
    bool m_joining = false;
    bool m_showMemberList = true;
    bool m_chatCanSend = false;

    IconGlyph *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    MemberToggleButton *m_memberToggle = nullptr;
    QStackedWidget *m_chatStack = nullptr;
    ChatWidget *m_chat = nullptr;
    QWidget *m_memberColumn = nullptr;
    MemberList *m_memberList = nullptr;
    QVariantAnimation *m_columnAnimation = nullptr;
    QWidget *m_banner = nullptr;
    QWidget *m_join = nullptr;
    QWidget *m_back = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
