#include "pages/channel/widgets/member_list.h"

#include "controls/key_press.h"

#include "pages/channel/widgets/member_list_skeleton.h"
#include "pages/user/widgets/user_profile_card.h"
#include "popups/popup_overlay.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"
#include "tooltips/plain_tool_tip.h"
#include "utils/shown_text.h"
#include "utils/string_utils.h"
#include "views/busy_spinner.h"
#include "views/icon_glyph.h"
#include "views/keyed_row_layout.h"
#include "views/load_error_view.h"
#include "views/user_avatar.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QString kOnline = QStringLiteral("online");
const QString kOffline = QStringLiteral("offline");
const QString kDefaultColor = QStringLiteral("#DEFAULT");
const QString kMoreKey = QStringLiteral("more");

// The heading's look for a role colour: the plain text colour for the default mark, a gradient for a
// gradient role, the secondary colour without a colour, else the colour the text names.
TextStyle headerStyle(const std::optional<QString> &color, const QString &colorType) {
    TextStyle plain;
    plain.pixelSize = 12;
    plain.weight = 600;
    plain.color = ThemeHelper::textColor();
    if (color && *color == kDefaultColor)
        return plain;
    if (color && colorType == QLatin1String("gradient")) {
        TextStyle gradient = StringUtils::createGradientTextStyle(*color);
        gradient.pixelSize = plain.pixelSize;
        gradient.weight = plain.weight;
        return gradient;
    }
    if (!color)
        return plain.withColor(ThemeHelper::secondaryTextColor());
    if (const auto parsed = StringUtils::hexToColor(*color))
        return plain.withColor(*parsed);
    return plain;
}

class GroupHeader : public QWidget {
public:
    explicit GroupHeader(const MemberList::Group &group, QWidget *parent) : QWidget(parent) {
        setFixedHeight(32);
        set(group);
    }

    void set(const MemberList::Group &group) {
        const QString text =
            group.title + QStringLiteral("(") + QString::number(group.members.size()) + QStringLiteral(")");
        if (text == m_text && group.roleColor == m_color && group.roleColorType == m_colorType)
            return;
        m_text = text;
        m_color = group.roleColor;
        m_colorType = group.roleColorType;
        setAccessibleName(m_text);
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::drawText(painter, QRectF(16, 12, width() - 24, 18), Qt::AlignLeft | Qt::AlignVCenter, m_text,
                               headerStyle(m_color, m_colorType));
    }

private:
    QString m_text;
    std::optional<QString> m_color;
    QString m_colorType;
};

// One member: avatar with the online dot, nickname, status line and the owner's star.
class MemberRow : public QWidget {
public:
    MemberRow(const ChannelUser &member, ImageLoader *images, QWidget *parent) : QWidget(parent) {
        setFixedHeight(44);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 4, 12, 4);
        row->setSpacing(10);
        m_avatar = new UserAvatar(member.user.headPortrait, 32, images, this);
        row->addWidget(m_avatar);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        m_name = new QLabel(this);
        m_name->setTextFormat(Qt::PlainText);
        texts->addWidget(m_name);
        m_process = new QLabel(this);
        m_process->setTextFormat(Qt::PlainText);
        QFont small = m_process->font();
        small.setPixelSize(12);
        m_process->setFont(small);
        AppStyle::setTextRole(m_process, AppStyle::TextRole::secondary);
        texts->addWidget(m_process);
        row->addLayout(texts, 1);
        m_star = new IconGlyph(QStringLiteral("star"), 16, &ThemeHelper::primaryColor, this);
        m_star->setObjectName(QStringLiteral("ownerStar"));
        new CustomTooltip(QStringLiteral("频道所有者"), m_star, false, QPoint(0, 8));
        row->addWidget(m_star);
        set(member);
    }

    void set(const ChannelUser &member) {
        m_avatar->setHeadPortrait(member.user.headPortrait);
        m_avatar->setOnline(member.online);
        const QString name = member.user.nickname.value_or(QString());
        m_name->setText(ShownText::elided(m_name->fontMetrics(), name, Qt::ElideRight, 150));
        m_name->setToolTip(plainToolTip(name));
        const QString process = member.channelUserProcess.value_or(QString());
        m_process->setText(ShownText::elided(m_process->fontMetrics(), process, Qt::ElideRight, 150));
        m_process->setVisible(!process.isEmpty());
        m_star->setVisible(member.isCreate);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(6, 0, -6, 0), 6, ThemeHelper::hoverColor());
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    UserAvatar *m_avatar;
    QLabel *m_name;
    QLabel *m_process;
    IconGlyph *m_star;
};

// What the member's profile card is loaded with.
struct ProfileServices {
    ApiService *api;
    MemberCardActions actions;
    QString channelId;
};

// The member's profile card, opened and closed by a tap on the row; it loads the member's profile
// with the roles held in this server.
QWidget *memberEntry(const ChannelUser &member, ImageLoader *images, const ProfileServices &profile, QWidget *parent) {
    auto *row = new MemberRow(member, images, nullptr);
    PopupOverlayOptions options;
    options.direction = PopupDirection::right;
    options.offset = QPoint(-130, 75);
    options.width = 280;
    options.tapOutsideToClose = true;
    auto entryOf = std::make_shared<QPointer<PopupOverlay>>();
    options.contentBuilder = [member, images, profile, entryOf](std::function<void()>) -> QWidget * {
        UserProfileCard::Options card;
        card.userId = member.user.id;
        card.channelId = profile.channelId;
        card.api = profile.api;
        card.sessions = profile.actions.sessions;
        card.toasts = profile.actions.toasts;
        card.navigator = profile.actions.navigator;
        card.popupController = *entryOf ? (*entryOf)->controller() : nullptr;
        User user;
        user.id = member.user.id;
        user.nickname = member.user.nickname.value_or(QString());
        user.nicknameCode = member.user.nicknameCode.value_or(QString());
        user.headPortrait = member.user.headPortrait;
        user.isOnline = member.online;
        card.user = user;
        card.images = images;
        card.showActions = true;
        card.showOnline = true;
        card.minHeight = 320;
        auto *view = new UserProfileCard(card);
        view->setFixedWidth(280);
        return view;
    };
    auto *entry = new PopupOverlay(row, nullptr, options, parent);
    *entryOf = entry;
    entry->setProperty("memberRow", QVariant::fromValue(static_cast<QObject *>(row)));
    return entry;
}

} // namespace

MemberList::MemberList(QString channelId, ApiService &api, ImageLoader *images, MemberCardActions actions,
                       QWidget *parent)
    : QWidget(parent), m_channelId(std::move(channelId)), m_userApi(api), m_roleApi(api), m_images(images), m_api(api),
      m_actions(actions) {
    setObjectName(QStringLiteral("MemberList"));
    setMinimumWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(new MemberListSkeleton(m_stack));
    m_scroll = verticalScrollArea(m_stack);
    auto *content = new QWidget(m_scroll);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 4, 0, 8);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    // Some hundred members are one Tab stop between the chat and the side menu: the arrows walk them.
    auto *arrows = new ArrowKeyGroup(content, Qt::Vertical, [this] {
        QList<QWidget *> members;
        for (QWidget *row : m_rows.rows())
            if (row->property("memberRow").isValid())
                members.append(row);
        return members;
    });
    arrows->setSingleStop();
    m_stack->addWidget(m_scroll);
    m_loadError = new LoadErrorView(
        QStringLiteral("成员加载失败"), [this] { restart(); }, m_stack);
    m_stack->addWidget(m_loadError);
    layout->addWidget(m_stack);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    restart();
}

QWidget *MemberList::row(const QString &key) const {
    const qsizetype index = m_rows.keys().indexOf(key);
    return index < 0 ? nullptr : m_rows.rows().at(index);
}

void MemberList::setChannelId(QString channelId) {
    if (channelId == m_channelId)
        return;
    m_channelId = std::move(channelId);
    restart();
}

void MemberList::restart() {
    m_users.clear();
    m_roles.clear();
    m_currentPage = 1;
    m_hasMore = true;
    m_loading = false;
    m_showSkeleton = true;
    m_failed = false;
    const quint64 generation = ++m_generation;
    rebuild();
    m_tasks.start(loadRolesAndUsers(generation));
}

QCoro::Task<void> MemberList::loadRolesAndUsers(quint64 generation) {
    try {
        auto request = m_roleApi.getChannelRoles(m_channelId);
        QList<ChannelRole> roles = co_await m_tasks.guard(std::move(request));
        if (generation != m_generation)
            co_return;
        m_roles = std::move(roles);
        rebuild();
    } catch (const std::exception &) {
        if (generation != m_generation)
            co_return;
        m_loading = false;
        m_failed = m_users.isEmpty();
        rebuild();
        co_return;
    }
    co_await m_tasks.guard(loadUsers(generation));
}

QCoro::Task<void> MemberList::loadUsers(quint64 generation) {
    if (m_loading)
        co_return;
    m_loading = true;
    const int page = m_currentPage;
    try {
        auto request = m_userApi.getChannelUser(m_channelId, page);
        ChannelUserResponse reply = co_await m_tasks.guard(std::move(request));
        if (generation != m_generation)
            co_return;
        if (page == 1)
            m_users.clear();
        m_users.append(reply.list);
        m_hasMore = page < reply.totalPages;
        m_loading = false;
        m_showSkeleton = false;
        m_currentPage = page + 1;
    } catch (const std::exception &) {
        if (generation != m_generation)
            co_return;
        // The page number stays, so the next scroll asks for the same page again; a first page that failed shows
        // it with 重试.
        m_loading = false;
        m_failed = m_users.isEmpty();
    }
    rebuild();
}

void MemberList::onScroll() {
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (m_loading || !m_hasMore || bar->maximum() <= 0)
        return;
    if (bar->value() >= kPagingShare * bar->maximum())
        m_tasks.start(loadUsers(m_generation));
}

QList<MemberList::Group> MemberList::groupUsers(const QList<ChannelUser> &users, const QList<ChannelRole> &roles) {
    QList<Group> groups;
    QHash<QString, qsizetype> byRole;
    for (const ChannelRole &role : roles) {
        Group group;
        group.key = role.id.value_or(QString());
        group.title = role.roleName.value_or(QString());
        group.roleColor = role.roleColor;
        group.roleColorType = role.roleColorType;
        if (!byRole.contains(group.key))
            byRole.insert(group.key, groups.size());
        groups.append(group);
    }
    Group online{kOnline, QStringLiteral("在线"), std::nullopt, QStringLiteral("single"), {}};
    Group offline{kOffline, QStringLiteral("离线"), std::nullopt, QStringLiteral("single"), {}};
    for (const ChannelUser &member : users) {
        if (!member.online) {
            offline.members.append(member);
            continue;
        }
        online.members.append(member);
        for (const ChannelUserRole &held : member.channelUserRoles) {
            if (!held.roleId)
                continue;
            if (const auto it = byRole.constFind(*held.roleId); it != byRole.cend())
                groups[*it].members.append(member);
        }
    }
    QList<Group> shown;
    for (const Group &group : std::as_const(groups))
        if (!group.members.isEmpty())
            shown.append(group);
    if (!online.members.isEmpty())
        shown.append(online);
    if (!offline.members.isEmpty())
        shown.append(offline);
    return shown;
}

void MemberList::rebuild() {
    m_stack->setCurrentIndex(m_failed ? 2 : m_showSkeleton ? 0 : 1);
    // One flat list of headings, members and the trailing spinner, kept in place by key.
    struct Item {
        QString key;
        const Group *group = nullptr;
        const ChannelUser *member = nullptr;
    };
    const QList<Group> groups = groupUsers(m_users, m_roles);
    QList<Item> items;
    for (const Group &group : groups) {
        items.append({QStringLiteral("h:") + group.key, &group, nullptr});
        for (const ChannelUser &member : group.members)
            items.append({QStringLiteral("m:") + group.key + QLatin1Char(':') + member.id, &group, &member});
    }
    if (m_hasMore)
        items.append({kMoreKey, nullptr, nullptr});

    QWidget *content = m_scroll->widget();
    ImageLoader *images = m_images;
    const ProfileServices profile{&m_api, m_actions, m_channelId};
    const auto changes = m_rows.sync(
        items, [](const Item &item) { return item.key; },
        [content, images, profile](const Item &item) -> QWidget * {
            if (item.member)
                return memberEntry(*item.member, images, profile, content);
            if (item.group)
                return new GroupHeader(*item.group, content);
            auto *box = new QWidget(content);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 8, 0, 8);
            row->addWidget(new BusySpinner(16, 2, std::nullopt, box), 0, Qt::AlignCenter);
            return box;
        },
        [](QWidget *row, const Item &item) {
            if (item.member) {
                if (auto *memberRow = static_cast<MemberRow *>(row->property("memberRow").value<QObject *>()))
                    memberRow->set(*item.member);
            } else if (item.group) {
                static_cast<GroupHeader *>(row)->set(*item.group);
            }
        });
    for (QWidget *gone : changes.removed)
        gone->deleteLater();
    placeKeyedRows(m_column, m_rows, changes);
    for (QWidget *row : m_rows.rows())
        row->show();
}

} // namespace kivo
