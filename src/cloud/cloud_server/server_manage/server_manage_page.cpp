#include "cloud_server/server_manage/server_manage_page.h"

#include "cloud_server/server_manage/server_manage_services.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "navigation/navigator.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/elided_label.h"
#include "views/icon_glyph.h"
#include "views/rounded_box.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kTabHeight = 40;
constexpr int kSelectedBar = 3;

// One tab of the side menu, painted: its tints, the selected bar and the dimmed look of a locked tab. A locked
// tab is disabled, so neither a click, the keys nor the arrows of the menu reach it.
class ManageTab : public TapArea {
public:
    ManageTab(ServerManagePage::Tab tab, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_tab(std::move(tab)) {
        setFixedHeight(kTabHeight);
        setObjectName(QStringLiteral("manageTab_") + m_tab.key);
        setAccessibleName(m_tab.label);
        connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
    }
    const ServerManagePage::Tab &tab() const { return m_tab; }
    bool selected = false;
    bool locked = false;
    void setState(bool isSelected, bool isLocked) {
        if (isSelected == selected && isLocked == locked)
            return;
        selected = isSelected;
        locked = isLocked;
        setEnabled(!locked);
        setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ThemeHelper::primaryColor();
        if (selected)
            p.fillRect(rect(), ThemeHelper::withOpacity(primary, 0.1));
        if (!locked && (isPressed() || isHovered()))
            p.fillRect(rect(), ThemeHelper::withOpacity(primary, isPressed() ? 0.1 : 0.05));
        if (selected)
            p.fillRect(QRect(0, 0, kSelectedBar, height()), primary);
        QColor iconColor = selected ? primary : ThemeHelper::iconColor();
        QColor textColor = selected ? primary : ThemeHelper::textColor();
        if (locked) {
            iconColor = ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.3);
            textColor = iconColor;
        }
        const auto &space = tokens::spacing();
        const int icon = tokens::sizes().icon;
        IconFont::paint(p, QRectF(space.l, (height() - icon) / 2.0, icon, icon), m_tab.icon, iconColor);
        p.setFont(pixelFont(font(), tokens::type().body, selected));
        p.setPen(textColor);
        const int left = space.l + icon + space.m;
        p.drawText(QRect(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft, m_tab.label);
    }

private:
    ServerManagePage::Tab m_tab;
};

} // namespace

const QList<ServerManagePage::Tab> &ServerManagePage::tabs() {
    static const QList<Tab> list{
        {QStringLiteral("仪表盘"), QStringLiteral("dashboard"), QStringLiteral("dashboard")},
        {QStringLiteral("控制台"), QStringLiteral("console"), QStringLiteral("computer")},
        {QStringLiteral("文件管理"), QStringLiteral("files"), QStringLiteral("folder")},
        {QStringLiteral("数据库"), QStringLiteral("database"), QStringLiteral("storage")},
        {QStringLiteral("备份"), QStringLiteral("backup"), QStringLiteral("backup")},
        {QStringLiteral("端口"), QStringLiteral("port"), QStringLiteral("settings_ethernet")},
        {QStringLiteral("启动设置"), QStringLiteral("launch-settings"), QStringLiteral("settings")},
        {QStringLiteral("游戏设置"), QStringLiteral("game-settings"), QStringLiteral("sports_esports")},
        {QStringLiteral("重新安装"), QStringLiteral("reinstall"), QStringLiteral("refresh")},
        {QStringLiteral("教程"), QStringLiteral("tutorial"), QStringLiteral("menu_book")},
        {QStringLiteral("升级"), QStringLiteral("upgrade"), QStringLiteral("upgrade")},
        {QStringLiteral("续费"), QStringLiteral("renewal"), QStringLiteral("update")},
    };
    return list;
}

bool ServerManagePage::selects(const QString &key, const QString &relative, const QString &serverId) {
    if (key == QLatin1String("dashboard") && (relative.isEmpty() || relative == QStringLiteral("manage/") + serverId))
        return true;
    return relative.endsWith(key);
}

ServerManagePage::ServerManagePage(const ServerManageServices &services, const QString &serverId, QWidget *parent)
    : RouteShell(parent), m_services(services), m_serverId(serverId) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *menu = new QWidget(this);
    menu->setFixedWidth(kMenuWidth);
    AppStyle::setSurface(menu, AppStyle::Surface::card);
    menu->setObjectName(QStringLiteral("serverManageMenu"));
    auto *menuColumn = new QVBoxLayout(menu);
    menuColumn->setContentsMargins(0, 0, 0, 0);
    menuColumn->setSpacing(0);

    const auto &space = tokens::spacing();
    // The back header: a tap anywhere on it, or Enter on it, leads home.
    m_header = new TapArea([this] { m_services.navigator.go(QStringLiteral("/cloud-server")); }, menu);
    m_header->setObjectName(QStringLiteral("serverManageBack"));
    m_header->setAccessibleName(QStringLiteral("返回"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(space.l, space.l, space.l, space.l);
    headerRow->setSpacing(space.s);
    headerRow->addWidget(
        new IconGlyph(QStringLiteral("arrow_back"), tokens::sizes().icon, &ThemeHelper::iconColor, m_header));
    m_name = new ElidedLabel(QString(), m_header);
    m_name->setFont(pixelFont(m_name->font(), tokens::type().title, true));
    headerRow->addWidget(m_name, 1);
    menuColumn->addWidget(m_header);
    auto *divider = new RoundedBox([] { return ThemeHelper::dividerColor(); }, 0, menu);
    divider->setFixedHeight(1);
    divider->setObjectName(QStringLiteral("serverManageDivider"));
    menuColumn->addWidget(divider);

    auto *scroll = verticalScrollArea(menu);
    auto *tabHolder = new QWidget;
    AppStyle::setSurface(tabHolder, AppStyle::Surface::transparent);
    auto *tabColumn = new QVBoxLayout(tabHolder);
    tabColumn->setContentsMargins(0, space.s, 0, space.s);
    tabColumn->setSpacing(0);
    for (const Tab &tab : tabs()) {
        const QString path = QStringLiteral("/cloud-server/manage/") + serverId + QLatin1Char('/') + tab.key;
        auto *w = new ManageTab(
            tab, [this, path] { m_services.navigator.go(path); }, tabHolder);
        tabColumn->addWidget(w);
        m_tabs.append(w);
    }
    tabColumn->addStretch();
    // One Tab stop per tab, as everywhere; Up and Down walk the column too.
    new ArrowKeyGroup(tabHolder, Qt::Vertical, [this] { return m_tabs; });
    scroll->setWidget(tabHolder);
    menuColumn->addWidget(scroll, 1);
    row->addWidget(menu);
    row->addWidget(outlet(), 1);

    // The header shows the name and the expiry state: a new name or a new list.
    services.servers.watch(this, m_serverId, CloudServerStore::Settings, [this] { refresh(); });
    // Every page of the server shows its live state: its console stays open however long the list.
    services.consoles.show(this, m_serverId);
    refresh();
}

QString ServerManagePage::headerText() const { return m_name->fullText(); }

QWidget *ServerManagePage::tab(const QString &key) const {
    for (QWidget *w : m_tabs)
        if (static_cast<ManageTab *>(w)->tab().key == key)
            return w;
    return nullptr;
}

bool ServerManagePage::isSelected(const QString &key) const {
    auto *w = tab(key);
    return w && static_cast<ManageTab *>(w)->selected;
}

bool ServerManagePage::isTabEnabled(const QString &key) const {
    auto *w = tab(key);
    return w && !static_cast<ManageTab *>(w)->locked;
}

void ServerManagePage::onRouteStateChanged() {
    QString location = routeState().path;
    QString relative = location;
    if (relative.startsWith(QLatin1String("/cloud-server/")))
        relative = relative.mid(int(qstrlen("/cloud-server/")));
    if (relative.endsWith(QLatin1Char('/')))
        relative.chop(1);
    if (relative == m_relative && location == m_location)
        return;
    m_relative = relative;
    m_location = location;
    refresh();
}

void ServerManagePage::refresh() {
    const auto record = m_services.servers.getServerById(m_serverId);
    m_expired = record && record->state == QLatin1String("expire");
    m_name->setFullText(record ? record->name : QStringLiteral("未知服务器"));
    for (QWidget *w : m_tabs) {
        auto *tabWidget = static_cast<ManageTab *>(w);
        const QString &key = tabWidget->tab().key;
        tabWidget->setState(selects(key, m_relative, m_serverId), m_expired && key != QLatin1String("renewal"));
    }
}

} // namespace kivo
