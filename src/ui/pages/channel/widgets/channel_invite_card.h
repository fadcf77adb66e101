#pragma once

#include <QWidget>

namespace kivo {

class ImageLoader;

// The picture of an invitation: who invites, to which server, how many are online and members, and
// an action area below.
class ChannelInviteCard : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString nickname;
        QString headPortrait;
        QString channelName;
        QString channelIcon;
        qint64 channelOnlineNum = 0;
        qint64 channelNum = 0;
    };

    // The card takes over `actions`; `images` may be null (no pictures are loaded then).
    ChannelInviteCard(const Content &content, QWidget *actions, ImageLoader *images, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
