#include "pages/game/game_page.h"

#include "controls/app_text_field.h"
#include "controls/tap_area.h"
#include "navigation/navigator.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_navigation.h"
#include "pages/game/game_text.h"
#include "pages/game/widgets/loading/game_nav_skeleton.h"
#include "routes/app_routes.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "views/vertical_scroll_area.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kMaxWidth = 1200;
constexpr int kBarHeight = 40;
const QString kHotLabel = QStringLiteral("热门游戏");

// One category of the bar: bold in the primary colour on a 15 % primary wash when selected, the hover
// colour under the pointer otherwise.
class HoverNavItem : public TapArea {
public:
    HoverNavItem(QString id, QString label, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_id(std::move(id)), m_label(std::move(label)) {
        setObjectName(QStringLiteral("navItem_") + m_id);
        setFixedHeight(32);
        updateWidth();
    }

    const QString &id() const { return m_id; }
    const QString &label() const { return m_label; }
    bool isSelected() const { return m_selected; }

    void setLabel(const QString &label) {
        if (label == m_label)
            return;
        m_label = label;
        updateWidth();
        update();
    }
    void setSelected(bool selected) {
        if (selected == m_selected)
            return;
        m_selected = selected;
        setProperty("selected", selected);
        updateWidth();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QColor background = m_selected    ? ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.15)
                                  : isHovered() ? ThemeHelper::hoverColor()
                                                : QColor(Qt::transparent);
        StylePainter::fillRoundedRect(painter, rect(), 6, background);
        painter.setPen(m_selected ? ThemeHelper::primaryColor() : ThemeHelper::textColor());
        painter.setFont(game_text::font(14, m_selected));
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    void updateWidth() { setFixedWidth(QFontMetrics(game_text::font(14, true)).horizontalAdvance(m_label) + 32); }

    QString m_id;
    QString m_label;
    bool m_selected = false;
};

// "加载失败，点击重试" with a refresh icon, in the primary colour.
class RetryBarButton : public TapArea {
public:
    RetryBarButton(std::function<void()> onTap, QWidget *parent) : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("navRetry"));
        setAccessibleName(text());
        setFixedSize(QFontMetrics(game_text::font(14)).horizontalAdvance(text()) + 24 + 24, 32);
    }
    static QString text() { return QStringLiteral("加载失败，点击重试"); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        if (isHovered())
            StylePainter::fillRoundedRect(painter, rect(), 6,
                                          ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.08));
        const QColor colour = ThemeHelper::primaryColor();
        IconFont::paint(painter, QRectF(12, (height() - 18) / 2.0, 18, 18), QStringLiteral("refresh"), colour);
        painter.setPen(colour);
        painter.setFont(game_text::font(14));
        painter.drawText(rect().adjusted(36, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

HoverNavItem *asItem(QWidget *widget) { return static_cast<HoverNavItem *>(widget); }

} // namespace

GamePage::GamePage(GameClassApi api, Navigator &navigator, QWidget *parent)
    : RouteShell(parent), m_api(std::move(api)), m_navigator(navigator) {
    setObjectName(QStringLiteral("GamePage"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(this);
    content->setMaximumWidth(kMaxWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(outlet(), 1);
    outer->addWidget(content, 1);
    loadGameClasses();
}

QWidget *GamePage::buildHeader() {
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("gameHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 4);
    row->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("P2P联机"), header);
    title->setObjectName(QStringLiteral("gameTabTitle"));
    title->setFont(game_text::font(20, true));
    row->addWidget(title);

    m_bar = new QStackedWidget(header);
    m_bar->setFixedHeight(kBarHeight);
    m_skeleton = new GameNavSkeleton(m_bar);
    auto *retryPage = new QWidget(m_bar);
    auto *retryRow = new QHBoxLayout(retryPage);
    retryRow->setContentsMargins(0, 0, 0, 0);
    m_retry = new RetryBarButton([this] { loadGameClasses(); }, retryPage);
    retryRow->addWidget(m_retry, 0, Qt::AlignCenter);

    auto *scroll = verticalScrollArea(m_bar);
    scroll->setObjectName(QStringLiteral("gameNavBar"));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *items = new QWidget(scroll);
    AppStyle::setSurface(items, AppStyle::Surface::transparent);
    AppStyle::setSurface(scroll->viewport(), AppStyle::Surface::transparent);
    m_itemsRow = new QHBoxLayout(items);
    m_itemsRow->setContentsMargins(0, 0, 0, 0);
    m_itemsRow->setSpacing(4);
    m_itemsRow->addStretch(1);
    scroll->setWidget(items);
    m_itemsView = scroll;

    m_bar->addWidget(m_skeleton);
    m_bar->addWidget(retryPage);
    m_bar->addWidget(m_itemsView);
    row->addWidget(m_bar, 1);

    m_search = new AppTextField(QStringLiteral("搜索游戏"), header);
    m_search->setObjectName(QStringLiteral("gameSearch"));
    m_search->setFixedWidth(220);
    QAction *searchIcon =
        m_search->addAction(IconFont::icon(QStringLiteral("search"), 20), QLineEdit::TrailingPosition);
    searchIcon->setObjectName(QStringLiteral("gameSearchAction"));
    connect(searchIcon, &QAction::triggered, this, &GamePage::searchGame);
    connect(m_search, &QLineEdit::returnPressed, this, &GamePage::searchGame);
    row->addWidget(m_search);
    return header;
}

QList<QWidget *> GamePage::navItems() const { return m_items.rows(); }

QWidget *GamePage::navItem(const QString &id) const {
    const qsizetype at = m_items.keys().indexOf(id);
    return at < 0 ? nullptr : m_items.rows()[at];
}

void GamePage::loadGameClasses() { m_tasks.start(runLoad()); }

void GamePage::setBarState(BarState state) {
    m_barState = state;
    m_bar->setCurrentIndex(int(state));
}

QCoro::Task<void> GamePage::runLoad() {
    const quint64 ticket = m_generation.next();
    setBarState(BarState::loading);
    try {
        auto request = m_api.getGameClasses();
        QList<GameClass> classes = co_await m_tasks.guard(std::move(request));
        if (!m_generation.isCurrent(ticket))
            co_return;
        m_classes = std::move(classes);
        showClasses();
        setBarState(BarState::shown);
    } catch (const std::exception &) {
        // The REST client has shown its toast, where there is one; the bar offers the retry.
        if (!m_generation.isCurrent(ticket))
            co_return;
        setBarState(BarState::failed);
    }
}

void GamePage::showClasses() {
    QList<GameClass> entries{GameClass{kHotId, kHotLabel}};
    entries.append(m_classes);
    auto keyOf = [](const GameClass &entry) { return entry.id; };
    auto make = [this](const GameClass &entry) -> QWidget * {
        // Also when already selected: the tap navigates again, with the label the item shows now.
        auto tap = [this, id = entry.id] {
            if (auto *item = navItem(id))
                m_navigator.go(QStringLiteral("/games/") + game_navigation::segment(id),
                               QVariantMap{{QStringLiteral("className"), asItem(item)->label()}});
        };
        return new HoverNavItem(entry.id, entry.name, tap, m_itemsRow->parentWidget());
    };
    auto update = [](QWidget *item, const GameClass &entry) { asItem(item)->setLabel(entry.name); };
    const auto changes = m_items.sync(entries, keyOf, make, update);
    for (QWidget *item : changes.removed)
        delete item;
    if (!changes.added.isEmpty() || changes.moved) {
        for (QWidget *item : m_items.rows())
            m_itemsRow->removeWidget(item);
        for (int i = 0; i < m_items.rows().size(); ++i)
            m_itemsRow->insertWidget(i, m_items.rows()[i]);
    }
    onRouteStateChanged();
}

void GamePage::onRouteStateChanged() {
    m_currentClassId = QUrl::fromPercentEncoding(AppRoutes::categoryFromPath(routeState().path).toUtf8());
    for (QWidget *item : m_items.rows())
        asItem(item)->setSelected(asItem(item)->id() == m_currentClassId);
}

void GamePage::searchGame() {
    const QString text = m_search->text();
    if (text.isEmpty())
        return;
    m_navigator.go(
        QStringLiteral("/games/") + CategoryGamePage::kSearchId,
        QVariantMap{{QStringLiteral("className"), QStringLiteral("搜索：") + text}, {QStringLiteral("search"), text}});
}

} // namespace kivo
