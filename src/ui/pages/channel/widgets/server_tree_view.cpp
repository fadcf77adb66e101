#include "pages/channel/widgets/server_tree_view.h"

#include "images/image_loader.h"

#include "api/channel/channel_son_group_api.h"
#include "controls/app_button.h"
#include "controls/tap_area.h"
#include "pages/channel/widgets/channel_text_icon.h"
#include "services/channel/channel_provider.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "tooltips/custom_tooltip.h"
#include "utils/shown_text.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantAnimation>

namespace kivo {

namespace {

constexpr int kServerTreeViewIconSize = 40;
constexpr int kTilePadding = 4;
constexpr int kArrowMs = 200;
const QString kServerTreeViewInvite = QStringLiteral("邀请");
const QString kInvited = QStringLiteral("已邀请");

QScrollArea *scrollOver(QWidget *content, QWidget *parent) {
    auto *scroll = verticalScrollArea(parent);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

// A server's tile: its icon, bordered in the primary colour while selected.
class ServerTile : public TapArea {
public:
    ServerTile(const Channel &channel, ImageLoader &images, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_images(images) {
        setObjectName(QStringLiteral("serverTreeTile"));
        setCursor(Qt::PointingHandCursor);
        const int side = kServerTreeViewIconSize + 2 * kTilePadding;
        setFixedSize(side, side);
        m_icon = new ChannelTextIcon(channel.name.value_or(QString()), kServerTreeViewIconSize, m_images, channel.icon,
                                     this);
        m_icon->move(kTilePadding, kTilePadding);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tooltip = new CustomTooltip(channel.name.value_or(QString()), this, false, QPoint(0, 4));
        m_key = channel.toJson();
    }

    // A changed record gets a new icon; the tile stays.
    void update(const Channel &channel) {
        const QJsonObject key = channel.toJson();
        if (key == m_key)
            return;
        m_key = key;
        delete m_icon;
        m_icon = new ChannelTextIcon(channel.name.value_or(QString()), kServerTreeViewIconSize, m_images, channel.icon,
                                     this);
        m_icon->move(kTilePadding, kTilePadding);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_icon->show();
        m_tooltip->setMessage(channel.name.value_or(QString()));
    }

    void setSelected(bool selected) {
        if (selected == m_selected)
            return;
        m_selected = selected;
        setProperty("selected", selected);
        QWidget::update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!m_selected)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeHelper::primaryColor(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), ChannelTextIcon::kCornerRadius + 2,
                          ChannelTextIcon::kCornerRadius + 2);
    }

private:
    ImageLoader &m_images;
    ChannelTextIcon *m_icon = nullptr;
    CustomTooltip *m_tooltip = nullptr;
    QJsonObject m_key;
    bool m_selected = false;
};

// A group's header: an arrow turning between right and down, and the group name in bold.
class ServerTreeViewGroupHeader : public TapArea {
public:
    ServerTreeViewGroupHeader(const QString &title, bool expanded, std::function<void()> onToggle, QWidget *parent)
        : TapArea(std::move(onToggle), parent), m_title(title), m_angle(expanded ? 90 : 0) {
        setObjectName(QStringLiteral("serverTreeGroupHeader"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(32);
        m_turn = new QVariantAnimation(this);
        m_turn->setDuration(kArrowMs);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_angle = v.toReal();
            QWidget::update();
        });
    }

    void setExpanded(bool expanded) {
        m_turn->stop();
        m_turn->setStartValue(m_angle);
        m_turn->setEndValue(expanded ? 90.0 : 0.0);
        m_turn->start();
    }

protected:
    void enterEvent(QEnterEvent *event) override {
        TapArea::enterEvent(event);
        QWidget::update();
    }
    void leaveEvent(QEvent *event) override {
        TapArea::leaveEvent(event);
        QWidget::update();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::hoverColor());
            p.drawRoundedRect(rect(), 6, 6);
        }
        const QRectF arrow(4, (height() - 18) / 2.0, 18, 18);
        p.save();
        p.translate(arrow.center());
        p.rotate(m_angle);
        IconFont::paint(p, QRectF(-9, -9, 18, 18), QStringLiteral("keyboard_arrow_right"),
                        ThemeHelper::secondaryTextColor());
        p.restore();
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ThemeHelper::secondaryTextColor());
        const QRect text = rect().adjusted(26, 0, -8, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   ShownText::elided(QFontMetrics(f), m_title, Qt::ElideRight, text.width()));
    }

private:
    QString m_title;
    qreal m_angle;
    QVariantAnimation *m_turn = nullptr;
};

// A channel's row: its type icon, its name and the invite button; highlighted under the pointer.
class RoomRow : public QWidget {
public:
    RoomRow(const ChannelSon &channel, QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("serverTreeRoom"));
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(28, 4, 8, 4);
        row->setSpacing(8);
        m_type = channel.type == QLatin1String("voice") ? QStringLiteral("volume_up") : QStringLiteral("tag");
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("serverTreeRoomIcon"));
        icon->setProperty("icon", m_type);
        icon->setFixedSize(18, 18);
        m_icon = icon;
        row->addWidget(icon);
        auto *name = new QLabel(channel.name, this);
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(QStringLiteral("serverTreeRoomName"));
        QFont f = name->font();
        f.setPixelSize(14);
        name->setFont(f);
        row->addWidget(name, 1);
        AppButtonOptions options;
        options.text = kServerTreeViewInvite;
        options.height = 28;
        options.padding = QMargins(14, 4, 14, 4);
        options.fontSize = 13;
        options.spinnerSize = 14;
        m_button = new AppButton(options, this);
        m_button->setObjectName(QStringLiteral("serverTreeInvite"));
        row->addWidget(m_button);
        paintIcon();
        connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { paintIcon(); });
    }

    AppButton *button() const { return m_button; }

protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            m_hovered = e->type() == QEvent::HoverEnter;
            update();
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent *) override {
        if (!m_hovered)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::hoverColor());
        p.drawRoundedRect(rect(), 6, 6);
    }

private:
    void paintIcon() {
        m_icon->setPixmap(IconFont::pixmap(m_type, 18, ThemeHelper::secondaryTextColor(), devicePixelRatioF()));
    }

    QString m_type;
    QLabel *m_icon = nullptr;
    AppButton *m_button = nullptr;
    bool m_hovered = false;
};

} // namespace

ServerTreeView::ServerTreeView(ChannelProvider &channels, ApiService &api, ImageLoader &images, InviteAction onInvite,
                               QWidget *parent)
    : QWidget(parent), m_channels(channels), m_api(api), m_images(images), m_onInvite(std::move(onInvite)) {
    setObjectName(QStringLiteral("serverTreeView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *column = new QWidget;
    m_serverColumn = new QVBoxLayout(column);
    m_serverColumn->setContentsMargins(8, 8, 8, 8);
    m_serverColumn->setSpacing(8);
    m_serverColumn->addStretch(1);
    auto *columnScroll = scrollOver(column, this);
    columnScroll->setFixedWidth(kServerTreeViewIconSize + 2 * kTilePadding + 16 + 8);
    columnScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(columnScroll);

    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("serverTreeDivider"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    row->addWidget(divider);

    m_groupArea = new QStackedWidget(this);
    auto *spinnerPage = new QWidget(m_groupArea);
    auto *spinnerBox = new QVBoxLayout(spinnerPage);
    spinnerBox->addWidget(new BusySpinner(28, 3, std::nullopt, spinnerPage), 0, Qt::AlignCenter);
    m_groupArea->addWidget(spinnerPage);
    m_groupList = new QWidget;
    m_groupColumn = new QVBoxLayout(m_groupList);
    m_groupColumn->setContentsMargins(8, 8, 8, 8);
    m_groupColumn->setSpacing(2);
    m_groupColumn->addStretch(1);
    m_groupArea->addWidget(scrollOver(m_groupList, m_groupArea));
    m_failure = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { fetchGroupTree(m_selectedIndex); }, m_groupArea);
    m_failure->setObjectName(QStringLiteral("serverTreeError"));
    m_groupArea->addWidget(m_failure);
    m_groupArea->setCurrentIndex(1);
    row->addWidget(m_groupArea, 1);

    connect(&m_channels, &ChannelProvider::channelsChanged, this, &ServerTreeView::syncServers);
    syncServers();
    // The first fetch after the first frame.
    QTimer::singleShot(0, this, [this] { fetchGroupTree(0); });
}

void ServerTreeView::syncServers() {
    const auto changes = m_tiles.sync(
        m_channels.channels(), [](const Channel &c) { return c.id; },
        [this](const Channel &c) -> QWidget * {
            const QString id = c.id;
            return new ServerTile(
                c, m_images,
                [this, id] {
                    const QStringList &keys = m_tiles.keys();
                    selectServer(static_cast<int>(keys.indexOf(id)));
                },
                this);
        },
        [](QWidget *tile, const Channel &c) { static_cast<ServerTile *>(tile)->update(c); });
    for (QWidget *gone : changes.removed)
        gone->deleteLater();
    // Kept tiles move to their new places; the stretch stays last.
    const QList<QWidget *> &tiles = m_tiles.rows();
    for (int i = 0; i < tiles.size(); ++i) {
        m_serverColumn->removeWidget(tiles[i]);
        m_serverColumn->insertWidget(i, tiles[i], 0, Qt::AlignHCenter);
        static_cast<ServerTile *>(tiles[i])->setSelected(i == m_selectedIndex);
    }
    // "重试" of a failed tree sits right of the tiles, so Tab reaches it after them.
    if (!tiles.isEmpty())
        QWidget::setTabOrder(tiles.last(), m_failure->retryButton());
}

void ServerTreeView::selectServer(int index) {
    if (index < 0)
        return;
    // A tap on the selected tile fetches again only after a failed fetch.
    if (index == m_selectedIndex && !m_lastFetchFailed)
        return;
    m_selectedIndex = index;
    const QList<QWidget *> &tiles = m_tiles.rows();
    for (int i = 0; i < tiles.size(); ++i)
        static_cast<ServerTile *>(tiles[i])->setSelected(i == m_selectedIndex);
    fetchGroupTree(index);
}

void ServerTreeView::fetchGroupTree(int index) {
    const QList<Channel> &channels = m_channels.channels();
    if (index < 0 || index >= channels.size())
        return;
    m_loading = true;
    m_lastFetchFailed = false;
    m_groupArea->setCurrentIndex(0);
    m_tasks.start(runFetch(this, &m_api, channels.at(index).id, m_fetches.next()));
}

QCoro::Task<void> ServerTreeView::runFetch(ServerTreeView *self, ApiService *api, QString channelId, quint64 ticket) {
    QList<ChannelGroup> groups;
    bool failed = false;
    try {
        ChannelSonGroupApi client(*api);
        auto fetching = client.getGroupTree(channelId);
        groups = co_await self->m_tasks.guard(std::move(fetching));
    } catch (const std::exception &) {
        failed = true; // the REST client has shown the error
    }
    // A reply for a server that is no longer selected is dropped.
    if (!self->m_fetches.isCurrent(ticket))
        co_return;
    self->m_loading = false;
    self->m_lastFetchFailed = failed;
    self->m_groups = failed ? QList<ChannelGroup>{} : groups;
    self->m_expanded.clear();
    for (const auto &group : std::as_const(self->m_groups))
        self->m_expanded.insert(group.id, true);
    self->showGroups();
    if (failed)
        self->m_groupArea->setCurrentWidget(self->m_failure);
}

void ServerTreeView::showGroups() {
    // A fetched tree is another server's: its rows are built anew.
    while (m_groupColumn->count() > 1) {
        QLayoutItem *item = m_groupColumn->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_groupRows.clear();
    m_arrows.clear();
    m_inviteButtons.clear();
    int at = 0;
    for (const auto &group : std::as_const(m_groups)) {
        const QString groupId = group.id;
        auto *header = new ServerTreeViewGroupHeader(
            group.name, isExpanded(groupId), [this, groupId] { toggleGroup(groupId); }, m_groupList);
        m_arrows.insert(groupId, header);
        m_groupColumn->insertWidget(at++, header);
        auto *rows = new QWidget(m_groupList);
        rows->setObjectName(QStringLiteral("serverTreeGroupRows"));
        auto *rowsColumn = new QVBoxLayout(rows);
        rowsColumn->setContentsMargins(0, 0, 0, 4);
        rowsColumn->setSpacing(2);
        for (const auto &son : group.channelSons) {
            auto *room = new RoomRow(son, rows);
            m_inviteButtons.insert(son.id, room->button());
            applyInviteState(son.id);
            rowsColumn->addWidget(room);
        }
        rows->setVisible(isExpanded(groupId));
        m_groupRows.insert(groupId, rows);
        m_groupColumn->insertWidget(at++, rows);
    }
    m_groupArea->setCurrentIndex(1);
}

void ServerTreeView::toggleGroup(const QString &groupId) {
    const bool expanded = !m_expanded.value(groupId, true);
    m_expanded.insert(groupId, expanded);
    if (auto *rows = m_groupRows.value(groupId))
        rows->setVisible(expanded);
    if (auto *header = m_arrows.value(groupId))
        static_cast<ServerTreeViewGroupHeader *>(header)->setExpanded(expanded);
}

void ServerTreeView::setInviteState(QSet<QString> invited, QSet<QString> inviting) {
    QSet<QString> touched = m_invited + m_inviting + invited + inviting;
    m_invited = std::move(invited);
    m_inviting = std::move(inviting);
    for (const QString &id : std::as_const(touched))
        applyInviteState(id);
}

void ServerTreeView::applyInviteState(const QString &channelId) {
    AppButton *button = m_inviteButtons.value(channelId);
    if (!button)
        return;
    const bool invited = m_invited.contains(channelId);
    const bool inviting = m_inviting.contains(channelId);
    AppButtonOptions options = button->options();
    options.text = invited ? kInvited : kServerTreeViewInvite;
    options.loadingText = options.text;
    options.isLoading = inviting;
    options.onPressed = nullptr;
    if (!invited && !inviting) {
        for (const auto &group : std::as_const(m_groups))
            for (const auto &son : group.channelSons)
                if (son.id == channelId)
                    options.onPressed = [this, son] {
                        if (m_onInvite)
                            m_tasks.start(m_onInvite(son));
                    };
    }
    button->setOptions(options);
}

} // namespace kivo
