#include "pages/channel/settings/settings_overlay_frame.h"

#include "controls/close_button.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "frame/settings/settings_menu_column.h"
#include "frame/settings/settings_panel.h"
#include "frame/settings/unsaved_edits_guard.h"
#include "services/channel/channel_provider.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/channel_colors.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/scrim_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kivo {

namespace {

// The dimmed window with the panel on it; a click on the dimmed part dismisses the overlay.
class Scrim : public QWidget {
public:
    Scrim(OverlayDialog *dialog, QWidget *panel, std::function<QRect()> panelRect, QWidget *parent)
        : QWidget(parent), m_dialog(dialog), m_panel(panel), m_panelRect(std::move(panelRect)) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), tokens::scrim().panel);
    }
    void resizeEvent(QResizeEvent *) override { m_panel->setGeometry(m_panelRect()); }
    void mousePressEvent(QMouseEvent *event) override {
        event->accept();
        if (!m_panel->geometry().contains(event->position().toPoint()) && m_dialog->isBarrierDismissible())
            m_dialog->dismiss();
    }

private:
    OverlayDialog *m_dialog;
    QWidget *m_panel;
    std::function<QRect()> m_panelRect;
};

// A group title, a divider or an entry of the menu, painted in the current theme's colours.
class OverlayMenuItem : public QWidget {
public:
    enum class Kind { groupTitle, divider, entry };

    OverlayMenuItem(Kind kind, const QString &text, bool deletion, bool serverRed, std::function<void()> onTap,
                    QWidget *parent)
        : QWidget(parent), m_kind(kind), m_text(text), m_deletion(deletion), m_serverRed(serverRed),
          m_onTap(std::move(onTap)) {
        setObjectName(kind == Kind::entry ? QStringLiteral("settingsMenuEntry") : QString());
        setFixedHeight(kind == Kind::divider ? 17 : (kind == Kind::groupTitle ? 28 : 36));
        if (kind == Kind::entry) {
            setAttribute(Qt::WA_Hover);
            setAccessibleName(text);
            tapOn(this, [this] {
                if (m_onTap)
                    m_onTap();
            });
        }
    }

    void setSelected(bool selected) {
        if (m_selected != selected) {
            m_selected = selected;
            update();
        }
    }
    bool isSelected() const { return m_selected; }
    QColor textColor() const {
        if (m_kind == Kind::groupTitle)
            return ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.5);
        if (m_deletion)
            return m_serverRed ? tokens::channel().destructive : ThemeHelper::errorColor();
        return ThemeHelper::textColor();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_kind == Kind::divider) {
            p.fillRect(QRect(8, 8, width() - 16, 1), ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.3));
            return;
        }
        if (m_kind == Kind::entry && (m_selected || underMouse())) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_selected ? ThemeHelper::cardColor() : ThemeHelper::hoverColor());
            const qreal r = tokens::radius().small;
            p.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, -2), r, r);
        }
        QFont f = font();
        f.setPixelSize(m_kind == Kind::groupTitle ? 12 : 14);
        p.setFont(f);
        p.setPen(textColor());
        p.drawText(rect().adjusted(12, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    Kind m_kind;
    QString m_text;
    bool m_deletion;
    bool m_serverRed;
    bool m_selected = false;
    std::function<void()> m_onTap;
};

} // namespace

SettingsOverlayFrame::SettingsOverlayFrame(QWidget *context, const QString &title, QList<SettingsMenuGroup> menu,
                                           ChannelProvider &channels, SettingsViewer viewer, PageFactory pages)
    : OverlayDialog(context), m_menu(std::move(menu)), m_channels(channels), m_viewer(std::move(viewer)),
      m_pages(std::move(pages)) {
    setBarrierDimmed(false);
    setBarrierDismissible(true);
    setPanelDecorated(false);
    setAnimationDurations(150, 75);
    m_viewer.permission = &m_channels.permission();
    m_guard = new UnsavedEditsGuard(this);

    auto *fill = new QVBoxLayout(panel());
    fill->setContentsMargins(0, 0, 0, 0);
    m_inner = new SettingsPanel(tokens::radius().large);
    auto *scrim = new Scrim(
        this, m_inner, [this] { return panelRect(); }, panel());
    m_inner->setParent(scrim);
    fill->addWidget(scrim);

    auto *column = new QVBoxLayout(m_inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(m_inner);
    header->setFixedHeight(kHeaderHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 0, 12, 0);
    m_title = new QLabel(title, header);
    m_title->setObjectName(QStringLiteral("settingsOverlayTitle"));
    m_title->setTextFormat(Qt::PlainText); // holds a group's or channel's name
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_closeButton = new CloseButton(
        CloseButton::panel(), [this] { requestClose(); }, header);
    m_closeButton->setObjectName(QStringLiteral("settingsOverlayClose"));
    headerRow->addWidget(m_title);
    headerRow->addStretch();
    headerRow->addWidget(m_closeButton);
    column->addWidget(header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto *menuColumn = new SettingsMenuColumn(m_inner);
    menuColumn->setFixedWidth(SettingsPanel::kMenuWidth);
    auto *menuLayout = new QVBoxLayout(menuColumn);
    menuLayout->setContentsMargins(8, 8, 9, 8);
    menuLayout->setSpacing(0);
    for (const auto &group : std::as_const(m_menu)) {
        if (group.showTitle) {
            auto *groupTitle =
                new OverlayMenuItem(OverlayMenuItem::Kind::groupTitle, group.title, false, false, {}, menuColumn);
            m_groupTitles.insert(group.title, groupTitle);
            menuLayout->addWidget(groupTitle);
        }
        for (const auto &entry : group.entries) {
            if (entry.deletion) {
                auto *divider = new OverlayMenuItem(OverlayMenuItem::Kind::divider, {}, false, false, {}, menuColumn);
                m_dividers.append({entry.title, divider});
                menuLayout->addWidget(divider);
            }
            const QString key = entry.title;
            auto *row = new OverlayMenuItem(
                OverlayMenuItem::Kind::entry, entry.title, entry.deletion, entry.fixedRed,
                [this, key] { activate(key); }, menuColumn);
            m_entries.insert(entry.title, row);
            menuLayout->addWidget(row);
        }
    }
    menuLayout->addStretch();
    // Up and Down walk the entries shown, as in the member's own settings.
    new ArrowKeyGroup(menuColumn, Qt::Vertical, [menuColumn] {
        QList<QWidget *> entries =
            menuColumn->findChildren<QWidget *>(QStringLiteral("settingsMenuEntry"), Qt::FindDirectChildrenOnly);
        std::sort(entries.begin(), entries.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
        return entries;
    });
    body->addWidget(menuColumn);
    auto *pageArea = new QWidget(m_inner);
    pageArea->setObjectName(QStringLiteral("settingsPageArea"));
    m_pageLayout = new QVBoxLayout(pageArea);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(pageArea, 1);
    column->addLayout(body, 1);

    refreshMenu();
    connect(&m_channels, &ChannelProvider::permissionChanged, this, &SettingsOverlayFrame::refreshMenu);
    select(firstPageTitle(m_menu, m_viewer));
}

QRect SettingsOverlayFrame::panelRect() const { return SettingsPanel::placement(panel()->size()); }

QStringList SettingsOverlayFrame::visibleEntryTitles() const {
    QStringList titles;
    for (const auto &group : visibleMenu(m_menu, m_viewer))
        for (const auto &entry : group.entries)
            titles.append(entry.title);
    return titles;
}

void SettingsOverlayFrame::refreshMenu() {
    // Rows are made once; a change of powers only shows or hides them.
    for (const auto &group : std::as_const(m_menu)) {
        bool any = false;
        for (const auto &entry : group.entries) {
            const bool visible = isMenuEntryVisible(entry, m_viewer);
            any = any || visible;
            m_entries.value(entry.title)->setVisible(visible);
            for (const auto &[title, divider] : std::as_const(m_dividers))
                if (title == entry.title)
                    divider->setVisible(visible);
        }
        if (auto *groupTitle = m_groupTitles.value(group.title))
            groupTitle->setVisible(any);
    }
}

void SettingsOverlayFrame::activate(const QString &title) {
    for (const auto &group : std::as_const(m_menu))
        for (const auto &entry : group.entries)
            if (entry.title == title) {
                if (entry.deletion) {
                    startDeletion();
                } else if (title != m_selected) {
                    m_guard->afterDiscarding(m_page, [this, title] { select(title); });
                }
                return;
            }
}

bool SettingsOverlayFrame::hasUnsavedEdits() const { return UnsavedEditsGuard::hasUnsavedEdits(m_page); }

ConfirmDialog *SettingsOverlayFrame::discardQuestion() const { return m_guard->question(); }

void SettingsOverlayFrame::requestClose() {
    m_guard->afterDiscarding(m_page, [this] { close(); });
}

bool SettingsOverlayFrame::mayDismiss() { return m_guard->mayDismiss(m_page); }

void SettingsOverlayFrame::select(const QString &title) {
    // A page lives only while its entry is selected: leaving drops its unsaved edits.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = nullptr;
    m_selected = title;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        static_cast<OverlayMenuItem *>(it.value())->setSelected(!title.isEmpty() && it.key() == title);
    if (title.isEmpty() || !m_pages)
        return;
    m_page = m_pages(title, m_pageLayout->parentWidget());
    if (m_page)
        m_pageLayout->addWidget(m_page);
}

} // namespace kivo
