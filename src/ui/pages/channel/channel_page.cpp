#include "pages/channel/channel_page.h"

#include "models/channel/channel_permission.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_skeleton.h"
#include "services/channel/channel_provider.h"
#include "services/image_loader.h"
#include "services/navigator.h"
#include "services/toaster.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "utils/start_detached.h"
#include "widgets/channel/create_channel_dialog.h"
#include "widgets/channel/create_group_dialog.h"
#include "widgets/custom/contextmenu/custom_context_menu.h"
#include "widgets/custom/drag_and_drop/custom_drag_and_drop_list_expansion.h"
#include "widgets/custom/drag_and_drop/drag_and_drop_lists.h"
#include "widgets/custom_tooltip.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/icon_glyph.h"
#include "widgets/tap_area.h"

#include <QDebug>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

const QString kEditChannel = QStringLiteral("edit_channel");
const QString kDeleteChannel = QStringLiteral("delete_channel");
const QString kEditRole = QStringLiteral("edit_role");
const QString kCreateInvite = QStringLiteral("create_invite");

const QString kChannelPageCreateGroup = QStringLiteral("创建分组");
const QString kEditGroup = QStringLiteral("编辑分组");
const QString kCreateChannel = QStringLiteral("创建频道");
const QString kDeleteGroup = QStringLiteral("删除分组");
const QString kChannelPageInvite = QStringLiteral("邀请其他人");
const QString kEditChannelText = QStringLiteral("编辑频道");
const QString kDeleteChannelText = QStringLiteral("删除频道");

constexpr int kChannelPageBannerHeight = 140;
constexpr int kBannerGap = 98;

// A small icon button on a hovered channel row.
class ActionIcon : public TapArea {
public:
    ActionIcon(const QString &icon, const QString &tooltip, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_icon(icon) {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(tooltip);
        new CustomTooltip(tooltip, this, false, QPoint(0, 8));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        IconFont::paint(painter, QRectF(3, 3, 16, 16), m_icon,
                        isHovered() ? ThemeHelper::textColor() : ThemeHelper::secondaryTextColor());
    }

private:
    QString m_icon;
};

// One channel of the tree: icon, name and last message; its action icons show while hovered.
class ChannelRow : public QWidget {
public:
    ChannelRow(const ChannelSon &son, QWidget *parent) : QWidget(parent), m_son(son) {
        setObjectName(QStringLiteral("channelRow_") + son.id);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 8, 6);
        row->setSpacing(8);
        auto *icon = new IconGlyph(son.type == QLatin1String("voice") ? QStringLiteral("mic") : QStringLiteral("tag"),
                                   18, &ThemeHelper::iconColor, this);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *name = new QLabel(son.name, this);
        name->setTextFormat(Qt::PlainText);
        QFont bold = name->font();
        bold.setPixelSize(14);
        bold.setWeight(QFont::DemiBold);
        name->setFont(bold);
        texts->addWidget(name);
        if (son.type == QLatin1String("text") && son.lastMessage && !son.lastMessage->isEmpty()) {
            m_last = new QLabel(this);
            m_last->setTextFormat(Qt::PlainText);
            m_last->setObjectName(QStringLiteral("lastMessage"));
            QFont small = m_last->font();
            small.setPixelSize(12);
            m_last->setFont(small);
            // As wide as the row leaves it (less while the action icons show), cut to fit.
            m_last->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_last->installEventFilter(this);
            AppStyle::setTextRole(m_last, AppStyle::TextRole::secondary);
            texts->addWidget(m_last);
        }
        row->addLayout(texts, 1);
        m_actions = new QWidget(this);
        m_actionRow = new QHBoxLayout(m_actions);
        m_actionRow->setContentsMargins(0, 0, 0, 0);
        m_actionRow->setSpacing(2);
        row->addWidget(m_actions);
        m_actions->hide();
    }

    void addAction(ActionIcon *action) {
        action->setParent(m_actions);
        m_actionRow->addWidget(action);
    }
    void setSelected(bool selected) {
        if (selected != m_selected) {
            m_selected = selected;
            update();
        }
    }
    std::function<void()> onTap;
    std::function<void(QPoint windowPosition)> onSecondary;

protected:
    void enterEvent(QEnterEvent *) override {
        m_actions->setVisible(m_actionRow->count() > 0);
        update();
    }
    void leaveEvent(QEvent *) override {
        m_actions->hide();
        update();
    }
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::RightButton && onSecondary) {
            // Taken here, so the group under the row never opens its menu for this click.
            event->accept();
            onSecondary(mapTo(window(), event->position().toPoint()));
            return;
        }
        if (event->button() == Qt::LeftButton)
            m_pressed = true;
        event->ignore(); // the wrapper starts a drag from here
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && m_pressed && rect().contains(event->position().toPoint()) && onTap)
            onTap();
        m_pressed = false;
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(8, 1, -8, -1);
        if (m_selected)
            StylePainter::fillRoundedRect(painter, box, 6, ThemeHelper::selectedColor());
        else if (underMouse())
            StylePainter::fillRoundedRect(painter, box, 6, ThemeHelper::hoverColor());
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_last && event->type() == QEvent::Resize)
            m_last->setText(m_last->fontMetrics().elidedText(m_son.lastMessage.value_or(QString()), Qt::ElideRight,
                                                             m_last->width()));
        return QWidget::eventFilter(watched, event);
    }

private:
    ChannelSon m_son;
    QLabel *m_last = nullptr;
    QWidget *m_actions;
    QHBoxLayout *m_actionRow;
    bool m_selected = false;
    bool m_pressed = false;
};

// A group's title: an arrow that turns a quarter back while the group is closed, and the name.
class GroupTitle : public QWidget {
public:
    GroupTitle(const QString &name, bool expanded, QWidget *parent = nullptr)
        : QWidget(parent), m_name(name), m_turn(expanded ? 0 : 1) {
        setFixedHeight(30);
        setAccessibleName(name);
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(200);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_turn = value.toReal();
            update();
        });
    }
    void setExpanded(bool expanded) {
        m_animation->stop();
        m_animation->setStartValue(m_turn);
        m_animation->setEndValue(expanded ? 0.0 : 1.0);
        m_animation->start();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = ThemeHelper::secondaryTextColor();
        painter.save();
        painter.translate(18, height() / 2.0);
        painter.rotate(-90 * m_turn);
        IconFont::paint(painter, QRectF(-8, -8, 16, 16), QStringLiteral("keyboard_arrow_down"), ink);
        painter.restore();
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        painter.setFont(f);
        painter.setPen(ink);
        const QRect text(30, 0, width() - 60, height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(f).elidedText(m_name, Qt::ElideRight, text.width()));
    }

private:
    QString m_name;
    qreal m_turn; // 0: open (pointing down), 1: closed
    QVariantAnimation *m_animation;
};

// Where a dragged group would land.
class GroupHint : public QWidget {
public:
    explicit GroupHint(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("groupDropHint"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(40);
        setAccessibleName(QStringLiteral("松开鼠标移动分组到这里"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ThemeHelper::primaryColor();
        const QRectF box = QRectF(rect()).adjusted(8.5, 4.5, -8.5, -4.5);
        StylePainter::fillRoundedRect(painter, box, 6, ThemeHelper::backgroundColor());
        painter.setPen(QPen(primary, 1, Qt::DashLine));
        painter.setBrush(ThemeHelper::withOpacity(primary, 0.12));
        painter.drawRoundedRect(box, 6, 6);
        IconFont::paint(painter, QRectF(box.left() + 10, box.center().y() - 8, 16, 16), QStringLiteral("pan_tool"),
                        primary);
        QFont f = font();
        f.setPixelSize(12);
        painter.setFont(f);
        painter.setPen(primary);
        painter.drawText(box.adjusted(34, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, accessibleName());
    }
};

// The server's banner picture under a wash from half-black at the top to clear at mid-height.
class BannerPicture : public QLabel {
public:
    using QLabel::QLabel;
    void setImage(const QImage &image) {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, m_image);
        QLinearGradient wash(0, 0, 0, height() / 2.0);
        wash.setColorAt(0, ThemeHelper::shadeColor(0.5));
        wash.setColorAt(1, ThemeHelper::shadeColor(0));
        painter.fillRect(rect(), wash);
    }

private:
    QImage m_image;
};

} // namespace

ChannelPage::ChannelPage(Services services, ChannelSettingsOpeners openers, ChannelInviteOpener invite, QWidget *parent)
    : RouteShell(parent), m_services(services), m_openers(std::move(openers)), m_invite(std::move(invite)),
      m_channelApi(services.api), m_groupApi(services.api), m_sonApi(services.api) {
    setObjectName(QStringLiteral("ChannelPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_columnStack = new QStackedWidget(this);
    m_columnStack->setFixedWidth(kColumnWidth);
    m_columnStack->addWidget(new ChannelSkeleton(m_columnStack));
    m_column = new QWidget(m_columnStack);
    m_columnStack->addWidget(m_column);
    row->addWidget(m_columnStack);
    row->addWidget(outlet(), 1);

    // Banner, header and tree lie on top of each other.
    m_banner = new BannerPicture(m_column);
    m_banner->setGeometry(0, 0, kColumnWidth, kChannelPageBannerHeight);
    m_scroll = new QScrollArea(m_column);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    column->addWidget(m_tree);
    column->addStretch(1);
    m_scroll->setWidget(content);
    m_hint = new GroupHint(content);
    m_hint->hide();

    QPointer self(this);
    m_tree->setOnItemReorder([self](int oldItem, int oldList, int newItem, int newList) {
        if (self)
            self->onItemReorder(oldItem, oldList, newItem, newList);
    });
    m_tree->setOnListReorder([self](int oldList, int newList) {
        if (self)
            self->onListReorder(oldList, newList);
    });

    m_header = new ChannelHeader({services.api, services.channels, services.user, services.navigator, services.toasts},
                                 m_openers, m_invite, m_column);
    m_column->installEventFilter(this);

    m_pushHandle = m_services.webSocket.addListener(kExitPreviewPush, [self](const QJsonObject &body) {
        if (self)
            self->onChannelExitPreview(body);
    });
    connect(&m_services.channels, &ChannelProvider::permissionChanged, this, [this] {
        if (m_channel)
            buildTree();
    });
}

ChannelPage::~ChannelPage() { m_services.webSocket.removeListener(kExitPreviewPush, m_pushHandle); }

bool ChannelPage::isPreview() const { return m_channel && m_channel->isExist == false; }

bool ChannelPage::isEditable() const {
    const auto &permission = m_services.channels.permission();
    return m_channel && m_channel->isExist == true && permission && permission->hasAnyPower({kEditChannel});
}

void ChannelPage::onRouteStateChanged() {
    const RouteState &state = routeState();
    const QString channelId = state.param(QStringLiteral("channelId"));
    m_subChannel = state.params.contains(QStringLiteral("subChannel"))
                       ? std::optional<QString>(state.param(QStringLiteral("subChannel")))
                       : std::nullopt;
    if (channelId != m_channelId || m_loads.isCurrent(0)) {
        m_channelId = channelId;
        initData();
        return;
    }
    updateSelection();
    updateHeader();
}

void ChannelPage::initData() { startDetached(runInitData(m_loads.next())); }

QCoro::Task<void> ChannelPage::runInitData(quint64 ticket) {
    QPointer self(this);
    m_loading = true;
    // A reload keeps the tree on screen; another server shows the placeholder until it arrives.
    if (!m_channel || m_channel->id != m_channelId)
        m_columnStack->setCurrentIndex(0);
    const QString channelId = m_channelId;
    try {
        auto permissions = m_services.channels.loadChannelPermission(channelId);
        co_await permissions;
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        auto request = m_channelApi.getChannel(channelId);
        std::optional<Channel> channel = co_await request;
        // A reply for a server the route has left is dropped.
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        m_channel = std::move(channel);
        const bool hasBackground = m_channel && m_channel->background && !m_channel->background->isEmpty();
        m_headerOpacity = hasBackground ? 0 : 1;
        if (m_channel && m_channel->channelGroups)
            for (const ChannelGroup &group : *m_channel->channelGroups)
                m_expandedGroups.insert(group.name, true);
        m_loading = false;
        showColumn();
    } catch (const std::exception &e) {
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        m_loading = false;
        qDebug().noquote() << QStringLiteral("加载频道数据失败: ") + QString::fromUtf8(e.what());
        // The placeholder goes; the tree of a server the route has left never stands for this one.
        if (m_channel && m_channel->id == m_channelId) {
            m_columnStack->setCurrentIndex(1);
        } else {
            m_channel.reset();
            m_headerOpacity = 1;
            showColumn();
        }
    }
}

void ChannelPage::showColumn() {
    m_columnStack->setCurrentIndex(1);
    const bool hasBackground = m_channel && m_channel->background && !m_channel->background->isEmpty();
    m_banner->setVisible(hasBackground);
    m_bannerGap->setVisible(hasBackground);
    static_cast<BannerPicture *>(m_banner)->setImage({});
    if (hasBackground) {
        QPointer banner = static_cast<BannerPicture *>(m_banner);
        m_services.images.fetch(QUrl(*m_channel->background), {}, m_banner, [banner](const QImage &image) {
            if (banner)
                banner->setImage(image);
        });
    }
    updateHeader();
    buildTree();
}

void ChannelPage::updateHeader() {
    ChannelHeader::State state;
    state.backgroundOpacity = m_headerOpacity;
    state.channelName = serverName();
    state.channelId = m_channelId;
    state.subChannel = m_subChannel;
    QPointer self(this);
    state.onRefresh = [self] {
        if (self)
            self->initData();
    };
    state.isPreview = isPreview();
    state.createUser = m_channel ? m_channel->createUser.value_or(QString()) : QString();
    m_header->setState(state);
}

QString ChannelPage::serverName() const { return m_channel ? m_channel->name.value_or(QString()) : QString(); }

bool ChannelPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_column && event->type() == QEvent::Resize) {
        m_scroll->setGeometry(0, ChannelHeader::kHeight, m_column->width(),
                              m_column->height() - ChannelHeader::kHeight);
        m_header->setGeometry(0, 0, m_column->width(), ChannelHeader::kHeight);
        m_banner->setGeometry(0, 0, m_column->width(), kChannelPageBannerHeight);
        m_header->raise();
        return false;
    }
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

void ChannelPage::showGroupHint(int targetIndex) {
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

void ChannelPage::hideGroupHint() { m_hint->hide(); }

void ChannelPage::buildTree() {
    m_rows.clear();
    hideGroupHint();
    QList<CustomDragAndDropListExpansion *> lists;
    if (!m_channel || !m_channel->channelGroups) {
        m_tree->setLists(lists);
        return;
    }
    const bool preview = isPreview();
    const bool editable = isEditable();
    const auto &permission = m_services.channels.permission();
    QPointer self(this);
    for (const ChannelGroup &group : std::as_const(*m_channel->channelGroups)) {
        CustomDragAndDropListExpansion::Options options;
        const bool expanded = m_expandedGroups.value(group.name, true);
        auto *title = new GroupTitle(group.name, expanded);
        title->setObjectName(QStringLiteral("groupTitle_") + group.id);
        options.title = title;
        for (const ChannelSon &son : group.channelSons) {
            auto *row = new ChannelRow(son, nullptr);
            const QString sonId = son.id;
            row->onTap = [self, sonId] {
                if (self)
                    self->selectChannel(sonId);
            };
            if (!preview) {
                row->onSecondary = [self, sonId](QPoint position) {
                    if (self)
                        self->showChannelContextMenu(sonId, position);
                };
                if (permission && permission->hasAnyPower({kCreateInvite}, sonId))
                    row->addAction(new ActionIcon(
                        QStringLiteral("person_add"), kChannelPageInvite,
                        [self, sonId] {
                            if (self && self->m_invite)
                                self->m_invite(self, self->m_channelId, self->serverName(), sonId);
                        },
                        row));
                if (permission && permission->hasAnyPower({kEditChannel}))
                    row->addAction(new ActionIcon(
                        QStringLiteral("settings"), kEditChannelText,
                        [self, sonId] {
                            if (self)
                                self->openChannelSettings(sonId);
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
                self->openCreateChannel(groupId);
        };
        QPointer<GroupTitle> titleGuard(title);
        options.onExpansionChanged = [self, groupName, titleGuard](bool open) {
            if (titleGuard)
                titleGuard->setExpanded(open);
            if (self)
                self->m_expandedGroups.insert(groupName, open);
        };
        if (!preview)
            options.onSecondaryTapDown = [self, groupId](const QPointF &global) {
                if (self)
                    self->showGroupContextMenu(groupId, self->window()->mapFromGlobal(global.toPoint()));
            };
        auto *list = new CustomDragAndDropListExpansion(options);
        list->setObjectName(QStringLiteral("group_") + group.id);
        list->installEventFilter(this);
        lists.append(list);
    }
    m_tree->setLists(lists);
    updateSelection();
}

void ChannelPage::updateSelection() {
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        static_cast<ChannelRow *>(it.value())->setSelected(m_subChannel && it.key() == *m_subChannel);
}

QWidget *ChannelPage::hoverAction(const QString &channelSonId, const QString &tooltip) const {
    QWidget *row = m_rows.value(channelSonId);
    if (!row)
        return nullptr;
    for (auto *action : row->findChildren<ActionIcon *>())
        if (action->accessibleName() == tooltip)
            return action;
    return nullptr;
}

void ChannelPage::selectChannel(const QString &channelSonId) {
    m_services.navigator.go(QStringLiteral("/channel/") + m_channelId + QLatin1Char('/') + channelSonId);
}

const ChannelGroup *ChannelPage::groupById(const QString &groupId) const {
    if (!m_channel || !m_channel->channelGroups)
        return nullptr;
    for (const ChannelGroup &group : *m_channel->channelGroups)
        if (group.id == groupId)
            return &group;
    return nullptr;
}

const ChannelGroup *ChannelPage::groupForAction(const QString &groupId) const {
    // A reload since the menu opened may have taken the group away.
    const ChannelGroup *group = groupById(groupId);
    if (!group)
        m_services.toasts.showError(QStringLiteral("分组未找到"));
    return group;
}

const ChannelSon *ChannelPage::channelById(const QString &channelSonId) const {
    if (!m_channel || !m_channel->channelGroups)
        return nullptr;
    for (const ChannelGroup &group : *m_channel->channelGroups)
        for (const ChannelSon &son : group.channelSons)
            if (son.id == channelSonId)
                return &son;
    return nullptr;
}

QStringList ChannelPage::groupMenuEntries() const {
    QStringList entries;
    const auto &permission = m_services.channels.permission();
    if (!permission)
        return entries;
    if (permission->hasAnyPower({kEditChannel}))
        entries.append(kChannelPageCreateGroup);
    if (permission->hasAnyPower({kEditChannel, kDeleteChannel, kEditRole}))
        entries.append(kEditGroup);
    if (permission->hasAnyPower({kEditChannel}))
        entries.append(kCreateChannel);
    if (permission->hasAnyPower({kDeleteChannel}))
        entries.append(kDeleteGroup);
    return entries;
}

QStringList ChannelPage::channelMenuEntries(const QString &channelSonId) const {
    QStringList entries;
    const auto &permission = m_services.channels.permission();
    if (!permission)
        return entries;
    if (permission->hasAnyPower({kCreateInvite}, channelSonId))
        entries.append(kChannelPageInvite);
    if (permission->hasAnyPower({kEditChannel, kDeleteChannel, kEditRole}))
        entries.append(kEditChannelText);
    if (permission->hasAnyPower({kDeleteChannel}))
        entries.append(kDeleteChannelText);
    return entries;
}

void ChannelPage::showGroupContextMenu(const QString &groupId, QPoint windowPosition) {
    if (isPreview())
        return;
    QPointer self(this);
    QList<ChannelMenuEntry> entries;
    for (const QString &key : groupMenuEntries()) {
        if (key == kChannelPageCreateGroup)
            entries.append(
                {QStringLiteral("create_new_folder"), key, [self] {
                     if (self)
                         (new CreateGroupDialog(self, self->m_services.api, self->m_channelId, self->refreshAction()))
                             ->open();
                 }});
        else if (key == kEditGroup)
            entries.append({QStringLiteral("edit"), key, [self, groupId] {
                                const ChannelGroup *group = self ? self->groupForAction(groupId) : nullptr;
                                if (!group || !self->m_openers.group)
                                    return;
                                self->m_openers.group(self, group->id, group->name, self->m_channelId,
                                                      self->updatedAction());
                            }});
        else if (key == kCreateChannel)
            entries.append({QStringLiteral("add_box"), key, [self, groupId] {
                                if (self && self->groupForAction(groupId))
                                    self->openCreateChannel(groupId);
                            }});
        else if (key == kDeleteGroup)
            entries.append({QStringLiteral("delete"), key,
                            [self, groupId] {
                                if (self)
                                    self->deleteGroup(groupId);
                            },
                            true});
    }
    openMenu(entries, windowPosition);
}

void ChannelPage::showChannelContextMenu(const QString &channelSonId, QPoint windowPosition) {
    if (isPreview())
        return;
    QPointer self(this);
    QList<ChannelMenuEntry> entries;
    for (const QString &key : channelMenuEntries(channelSonId)) {
        if (key == kChannelPageInvite)
            entries.append({QStringLiteral("person_add"), key, [self, channelSonId] {
                                if (self)
                                    self->openInvite(channelSonId);
                            }});
        else if (key == kEditChannelText)
            entries.append({QStringLiteral("edit"), key, [self, channelSonId] {
                                if (self)
                                    self->openChannelSettings(channelSonId);
                            }});
        else if (key == kDeleteChannelText)
            entries.append({QStringLiteral("delete"), key,
                            [self, channelSonId] {
                                if (self)
                                    self->deleteChannel(channelSonId);
                            },
                            true});
    }
    openMenu(entries, windowPosition);
}

ConfirmDialog *ChannelPage::deleteGroup(const QString &groupId) {
    const ChannelGroup *group = groupForAction(groupId);
    if (!group)
        return nullptr;
    return confirmDelete(kDeleteGroup,
                         QStringLiteral("确定要删除分组\"") + group->name +
                             QStringLiteral("\"吗？该分组下的所有频道也会被删除。"),
                         groupId, std::nullopt);
}

ConfirmDialog *ChannelPage::deleteChannel(const QString &channelSonId) {
    const ChannelSon *son = channelById(channelSonId);
    if (!son)
        return nullptr;
    return confirmDelete(kDeleteChannelText,
                         QStringLiteral("确定要删除频道\"") + son->name + QStringLiteral("\"吗？此操作不可撤销。"),
                         std::nullopt, channelSonId);
}

ConfirmDialog *ChannelPage::confirmDelete(const QString &title, const QString &text, std::optional<QString> groupId,
                                          std::optional<QString> channelSonId) {
    QPointer self(this);
    const QString channelId = m_channelId;
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("delete");
    options.iconColor = ThemeHelper::errorColor();
    options.onConfirm = [self, channelId, groupId, channelSonId]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->runDelete(channelId, groupId, channelSonId);
    };
    return showConfirmDialog(this, title, text, options);
}

std::function<void()> ChannelPage::refreshAction() {
    QPointer self(this);
    return [self] {
        if (self)
            self->initData();
    };
}

ChannelSettingsOpeners::OnDeleted ChannelPage::updatedAction() {
    QPointer self(this);
    return [self](std::optional<QString> next) {
        if (self)
            self->onUpdated(next);
    };
}

void ChannelPage::openCreateChannel(const QString &groupId) {
    (new CreateChannelDialog(this, m_services.api, m_channelId, groupId, refreshAction()))->open();
}

void ChannelPage::openInvite(const QString &channelSonId) {
    if (m_invite)
        m_invite(this, m_channelId, serverName(), channelSonId);
}

void ChannelPage::openChannelSettings(const QString &channelSonId) {
    const ChannelSon *son = channelById(channelSonId);
    if (son && m_openers.channel)
        m_openers.channel(this, m_channelId, son->name, son->id, updatedAction());
}

void ChannelPage::openMenu(const QList<ChannelMenuEntry> &entries, QPoint windowPosition) {
    ContextMenuBuilder builder = [entries](CustomContextMenu *menu) { return buildChannelMenu(menu, entries); };
    startDetached(showCustomContextMenu(builder, this, windowPosition));
}

QCoro::Task<void> ChannelPage::runDelete(QString channelId, std::optional<QString> groupId,
                                         std::optional<QString> channelSonId) {
    QPointer self(this);
    std::optional<QString> next;
    if (groupId) {
        auto request = m_groupApi.deleteGroup(channelId, *groupId);
        next = co_await request;
    } else {
        auto request = m_sonApi.deleteChannelSon(channelId, channelSonId.value_or(QString()));
        next = co_await request;
    }
    if (!self)
        co_return;
    initData();
    startDetached(m_services.channels.loadChannels());
    if (next && !next->isEmpty())
        m_services.navigator.go(QStringLiteral("/channel/") + channelId + QLatin1Char('/') + *next);
}

void ChannelPage::onUpdated(std::optional<QString> channelSonId) {
    initData();
    if (channelSonId && !channelSonId->isEmpty())
        m_services.navigator.go(QStringLiteral("/channel/") + m_channelId + QLatin1Char('/') + *channelSonId);
}

void ChannelPage::onChannelExitPreview(const QJsonObject &body) {
    if (body.value(QStringLiteral("channelId")).toVariant().toString() == m_channelId)
        initData();
}

void ChannelPage::onItemReorder(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex) {
    if (!m_channel || !m_channel->channelGroups)
        return;
    auto &groups = *m_channel->channelGroups;
    if (oldListIndex < 0 || oldListIndex >= groups.size() || newListIndex < 0 || newListIndex >= groups.size())
        return;
    auto &from = groups[oldListIndex].channelSons;
    if (oldItemIndex < 0 || oldItemIndex >= from.size())
        return;
    const ChannelSon moved = from.takeAt(oldItemIndex);
    auto &to = groups[newListIndex].channelSons;
    to.insert(qBound(0, newItemIndex, int(to.size())), moved);
    buildTree();
    startDetached(saveChannelSort());
}

void ChannelPage::onListReorder(int oldListIndex, int newListIndex) {
    if (!m_channel || !m_channel->channelGroups)
        return;
    auto &groups = *m_channel->channelGroups;
    if (oldListIndex < 0 || oldListIndex >= groups.size())
        return;
    const ChannelGroup moved = groups.takeAt(oldListIndex);
    groups.insert(qBound(0, newListIndex, int(groups.size())), moved);
    buildTree();
    startDetached(saveChannelSort());
}

QCoro::Task<void> ChannelPage::saveChannelSort() {
    QPointer self(this);
    const QString channelId = m_channelId;
    const QList<ChannelGroup> groups = m_channel->channelGroups.value_or(QList<ChannelGroup>());
    try {
        auto request = m_channelApi.updateChannelGroupSort(channelId, groups);
        co_await request;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("保存分组排序失败: ") + QString::fromUtf8(e.what());
        // The server kept its order: show that one again rather than the dragged one.
        if (self && channelId == m_channelId)
            initData();
    }
}

} // namespace kivo
