#include "pages/channel/channel_column.h"

#include "controls/key_press.h"
#include "images/image_loader.h"
#include "pages/channel/channel_banner.h"
#include "pages/channel/channel_group_drop_hint.h"
#include "pages/channel/channel_group_title.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_page_state.h"
#include "pages/channel/channel_tree_row.h"
#include "pages/channel/channel_tree_row_action.h"
#include "style/app_style.h"
#include "views/drag_and_drop/custom_drag_and_drop_list_expansion.h"
#include "views/drag_and_drop/drag_and_drop_lists.h"
#include "views/vertical_scroll_area.h"

#include <QDragMoveEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

ChannelColumn::ChannelColumn(ImageLoader &images, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_images(images), m_callbacks(std::move(callbacks)) {
    // Banner, header and tree lie on top of each other.
    m_banner = new ChannelBanner(this);
    m_banner->setGeometry(0, 0, kWidth, kBannerHeight);
    m_scroll = verticalScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *content = new QWidget(m_scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    m_bannerGap = new QWidget(content);
    m_bannerGap->setFixedHeight(kBannerGap);
    m_bannerGap->hide();
    column->addWidget(m_bannerGap);
    m_tree = new DragAndDropLists(content);
    m_tree->installEventFilter(this);
    // Up and Down walk the group headers and channels as they stand on screen.
    new ArrowKeyGroup(m_tree, Qt::Vertical, [this] {
        QList<QWidget *> stops;
        for (QWidget *w : m_tree->findChildren<QWidget *>())
            if (w->isVisible() && (w->objectName() == QLatin1String("expansionTileHeader") ||
                                   w->objectName().startsWith(QLatin1String("channelRow_"))))
                stops.append(w);
        std::stable_sort(stops.begin(), stops.end(), [this](QWidget *a, QWidget *b) {
            return a->mapTo(m_tree, QPoint()).y() < b->mapTo(m_tree, QPoint()).y();
        });
        return stops;
    });
    column->addWidget(m_tree);
    column->addStretch(1);
    m_scroll->setWidget(content);
    m_hint = new ChannelGroupDropHint(content);
    m_hint->hide();
}

void ChannelColumn::setHeader(ChannelHeader *header) { m_header = header; }

void ChannelColumn::showBanner(const std::optional<QString> &address) {
    const bool hasBackground = address && !address->isEmpty();
    m_banner->setVisible(hasBackground);
    m_bannerGap->setVisible(hasBackground);
    m_banner->setImage({});
    if (!hasBackground) {
        m_bannerPicture.clear();
        return;
    }
    QPointer banner = m_banner;
    m_bannerPicture.show(m_images, QUrl(*address), m_banner->size(), m_banner, [banner](const QImage &image) {
        if (banner)
            banner->setImage(image);
    });
}

void ChannelColumn::resizeEvent(QResizeEvent *) {
    m_scroll->setGeometry(0, ChannelHeader::kHeight, width(), height() - ChannelHeader::kHeight);
    if (m_header)
        m_header->setGeometry(0, 0, width(), ChannelHeader::kHeight);
    m_banner->setGeometry(0, 0, width(), kBannerHeight);
    m_bannerPicture.resize(m_banner->size());
    if (m_header)
        m_header->raise();
}

bool ChannelColumn::eventFilter(QObject *watched, QEvent *event) {
    // A dragged group: show where it would land, as the groups compute it (upper half: before).
    const bool dragEvent = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
    if (dragEvent) {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!m_tree->draggedList(drag->mimeData()))
            return false;
        const auto &groups = m_tree->lists();
        int target = int(groups.size());
        if (auto *group = qobject_cast<CustomDragAndDropListExpansion *>(watched)) {
            const int index = int(groups.indexOf(group));
            target = drag->position().y() < group->height() / 2.0 ? index : index + 1;
        }
        showGroupHint(target);
    } else if (event->type() == QEvent::DragLeave || event->type() == QEvent::Drop) {
        hideGroupHint();
    }
    return false;
}

void ChannelColumn::showGroupHint(int targetIndex) {
    const auto &groups = m_tree->lists();
    int y = 0;
    if (targetIndex < groups.size())
        y = groups[targetIndex]->geometry().top();
    else if (!groups.isEmpty())
        y = groups.last()->geometry().bottom();
    // Centred on the gap between two groups, kept inside the tree at its ends.
    const QPoint inContent = m_tree->mapTo(m_hint->parentWidget(), QPoint(0, y));
    const int top = qMax(0, inContent.y() - m_hint->height() / 2);
    m_hint->setGeometry(0, top, m_tree->width(), m_hint->height());
    m_hint->show();
    m_hint->raise();
}

void ChannelColumn::hideGroupHint() { m_hint->hide(); }

void ChannelColumn::showTree(const ChannelPageState &state, const std::optional<ChannelPermission> &permission) {
    m_rows.clear();
    hideGroupHint();
    QList<CustomDragAndDropListExpansion *> lists;
    const std::optional<Channel> &channel = state.channel();
    if (!channel || !channel->channelGroups) {
        m_tree->setLists(lists);
        return;
    }
    const bool preview = state.isPreview();
    const bool editable = state.isEditable(permission);
    QPointer self(this);
    for (const ChannelGroup &group : std::as_const(*channel->channelGroups)) {
        CustomDragAndDropListExpansion::Options options;
        const bool expanded = state.isExpanded(group.name);
        auto *title = new ChannelGroupTitle(group.name, expanded);
        title->setObjectName(QStringLiteral("groupTitle_") + group.id);
        options.title = title;
        for (const ChannelSon &son : group.channelSons) {
            auto *row = new ChannelTreeRow(son, nullptr);
            const QString sonId = son.id;
            row->onTap = [self, sonId] {
                if (self)
                    self->m_callbacks.select(sonId);
            };
            if (!preview) {
                row->onSecondary = [self, sonId](QPoint position) {
                    if (self)
                        self->m_callbacks.channelMenu(sonId, position);
                };
                if (ChannelPageState::canInvite(permission, sonId))
                    row->addAction(new ChannelTreeRowAction(
                        QStringLiteral("person_add"), ChannelPageState::kInvite,
                        [self, sonId] {
                            if (self)
                                self->m_callbacks.invite(sonId);
                        },
                        row));
                if (ChannelPageState::canEditChannels(permission))
                    row->addAction(new ChannelTreeRowAction(
                        QStringLiteral("settings"), ChannelPageState::kEditChannel,
                        [self, sonId] {
                            if (self)
                                self->m_callbacks.settings(sonId);
                        },
                        row));
            }
            m_rows.insert(son.id, row);
            options.children.append({row, editable});
        }
        if (group.channelSons.isEmpty()) {
            auto *empty = new QLabel(QStringLiteral("该分组暂无频道"));
            QFont italic = empty->font();
            italic.setItalic(true);
            italic.setPixelSize(12);
            empty->setFont(italic);
            empty->setContentsMargins(20, 6, 8, 6);
            AppStyle::setTextRole(empty, AppStyle::TextRole::secondary);
            options.contentsWhenEmpty = empty;
        }
        options.initiallyExpanded = expanded;
        options.backgroundColor = Qt::transparent;
        options.listKey = group.id;
        options.canDrag = editable;
        options.canCreateChannel = editable;
        const QString groupId = group.id;
        const QString groupName = group.name;
        options.onCreateChannel = [self, groupId] {
            if (self)
                self->m_callbacks.createChannel(groupId);
        };
        QPointer<ChannelGroupTitle> titleGuard(title);
        options.onExpansionChanged = [self, groupName, titleGuard](bool open) {
            if (titleGuard)
                titleGuard->setExpanded(open);
            if (self)
                self->m_callbacks.expansionChanged(groupName, open);
        };
        if (!preview)
            options.onSecondaryTapDown = [self, groupId](const QPointF &global) {
                if (self)
                    self->m_callbacks.groupMenu(groupId, self->window()->mapFromGlobal(global.toPoint()));
            };
        auto *list = new CustomDragAndDropListExpansion(options);
        list->setObjectName(QStringLiteral("group_") + group.id);
        list->installEventFilter(this);
        lists.append(list);
    }
    m_tree->setLists(lists);
    updateSelection(state.subChannel());
}

void ChannelColumn::updateSelection(const std::optional<QString> &subChannel) {
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setSelected(subChannel && it.key() == *subChannel);
}

void ChannelColumn::renameChannelSon(const QString &channelSonId, const QString &name) {
    if (ChannelTreeRow *row = m_rows.value(channelSonId))
        row->setName(name);
}

void ChannelColumn::renameGroup(const QString &groupId, const QString &name) {
    if (auto *title = findChild<ChannelGroupTitle *>(QStringLiteral("groupTitle_") + groupId))
        title->setName(name);
}

QWidget *ChannelColumn::channelRow(const QString &channelSonId) const { return m_rows.value(channelSonId); }

QWidget *ChannelColumn::hoverAction(const QString &channelSonId, const QString &tooltip) const {
    QWidget *row = m_rows.value(channelSonId);
    if (!row)
        return nullptr;
    for (auto *action : row->findChildren<ChannelTreeRowAction *>())
        if (action->accessibleName() == tooltip)
            return action;
    return nullptr;
}

} // namespace kivo
