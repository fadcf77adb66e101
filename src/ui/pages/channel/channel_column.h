#pragma once

#include "images/shown_picture.h"
#include "models/channel/channel_permission.h"

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;

namespace kivo {

class ChannelBanner;
class ChannelHeader;
class ChannelPageState;
class ChannelTreeRow;
class DragAndDropLists;
class ImageLoader;

// A server's column: the banner picture, the header over it, and the tree of groups and channels below,
// with a hint where a dragged group would land. What a click asks for goes to the callbacks.
class ChannelColumn : public QWidget {
public:
    struct Callbacks {
        std::function<void(const QString &channelSonId)> select;
        std::function<void(const QString &channelSonId, QPoint windowPosition)> channelMenu;
        std::function<void(const QString &channelSonId)> invite;
        std::function<void(const QString &channelSonId)> settings;
        std::function<void(const QString &groupId)> createChannel;
        std::function<void(const QString &groupId, QPoint windowPosition)> groupMenu;
        std::function<void(const QString &groupName, bool open)> expansionChanged;
    };

    static constexpr int kWidth = 260;
    static constexpr int kBannerHeight = 140;
    static constexpr int kBannerGap = 98;

    ChannelColumn(ImageLoader &images, Callbacks callbacks, QWidget *parent);

    // The header lies over the banner and the tree.
    void setHeader(ChannelHeader *header);
    // The banner picture, or none.
    void showBanner(const std::optional<QString> &address);
    // The tree of the state's server anew, as the permission map allows it.
    void showTree(const ChannelPageState &state, const std::optional<ChannelPermission> &permission);
    void updateSelection(const std::optional<QString> &subChannel);
    // A saved name, in the row or group title that shows it.
    void renameChannelSon(const QString &channelSonId, const QString &name);
    void renameGroup(const QString &groupId, const QString &name);

    DragAndDropLists *tree() const { return m_tree; }
    QWidget *groupHint() const { return m_hint; }
    QWidget *channelRow(const QString &channelSonId) const;
    QWidget *hoverAction(const QString &channelSonId, const QString &tooltip) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showGroupHint(int targetIndex);
    void hideGroupHint();

    ImageLoader &m_images;
    Callbacks m_callbacks;
    ChannelBanner *m_banner = nullptr;
    ShownPicture m_bannerPicture;
    ChannelHeader *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bannerGap = nullptr;
    DragAndDropLists *m_tree = nullptr;
    QWidget *m_hint = nullptr;
    QHash<QString, ChannelTreeRow *> m_rows; // channel id -> its row
};

} // namespace kivo
