#include "pages/friend/friend_info_page.h"

#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "navigation/navigator.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

namespace kivo {

namespace {

const QString kTabPrefix = QStringLiteral("/friend/friend-info/");

// One tab of the bar: icon and label over a bottom border, in the primary colour when selected.
class TabSegment : public QWidget {
public:
    TabSegment(FriendInfoPage::Tab tab, std::function<bool()> selected, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_tab(std::move(tab)), m_selected(std::move(selected)), m_onTap(std::move(onTap)) {
        setObjectName(m_tab.name);
        setAccessibleName(m_tab.label);
        setFixedHeight(44);
        tapOn(this, [this] { m_onTap(); });
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_tab.label) + 20 + 6 + 32, 44}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = m_selected();
        const QColor colour = on ? ThemeHelper::primaryColor() : ThemeHelper::secondaryTextColor();
        const int textWidth = fontMetrics().horizontalAdvance(m_tab.label);
        const qreal left = (width() - (20 + 6 + textWidth)) / 2.0;
        IconFont::paint(painter, QRectF(left, (height() - 20) / 2.0, 20, 20), m_tab.icon, colour);
        painter.setPen(colour);
        painter.drawText(QRectF(left + 26, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_tab.label);
        painter.fillRect(QRectF(0, height() - 2, width(), 2), on ? colour : ThemeHelper::dividerColor());
    }

private:
    FriendInfoPage::Tab m_tab;
    std::function<bool()> m_selected;
    std::function<void()> m_onTap;
};

} // namespace

const QList<FriendInfoPage::Tab> &FriendInfoPage::tabs() {
    static const QList<Tab> list{
        {QStringLiteral("online"), QStringLiteral("在线"), QStringLiteral("circle")},
        {QStringLiteral("all"), QStringLiteral("全部"), QStringLiteral("people")},
        {QStringLiteral("request"), QStringLiteral("请求"), QStringLiteral("person_add")},
        {QStringLiteral("blacklist"), QStringLiteral("黑名单"), QStringLiteral("block")},
        {QStringLiteral("add"), QStringLiteral("添加好友"), QStringLiteral("add_circle")},
    };
    return list;
}

FriendInfoPage::FriendInfoPage(QString tab, Navigator &navigator, QWidget *parent)
    : RouteShell(parent), m_navigator(navigator), m_currentTab(std::move(tab)) {
    setObjectName(QStringLiteral("FriendInfoPage"));
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Tab &t : tabs()) {
        const QString name = t.name;
        auto *segment = new TabSegment(
            t, [this, name] { return m_currentTab == name; }, [this, name] { m_navigator.go(kTabPrefix + name); }, bar);
        m_segments.append(segment);
        row->addWidget(segment);
    }
    row->addStretch();
    new ArrowKeyGroup(bar, Qt::Horizontal, [this] { return m_segments; });
    // The bar scrolls sideways when the pane is narrower than the five tabs.
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("friendInfoTabBar"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setWidget(bar);
    // The tabs take the focus, not the strip that scrolls them.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setFixedHeight(bar->sizeHint().height() + 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroller);
    layout->addWidget(outlet(), 1);
}

void FriendInfoPage::setTab(const QString &tab) {
    if (tab == m_currentTab)
        return;
    m_currentTab = tab;
    for (QWidget *segment : m_segments)
        segment->update();
}

QWidget *FriendInfoPage::segment(const QString &name) const {
    for (QWidget *segment : m_segments)
        if (segment->objectName() == name)
            return segment;
    return nullptr;
}

} // namespace kivo
