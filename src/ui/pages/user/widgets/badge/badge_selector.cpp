#include "pages/user/widgets/badge/badge_selector.h"

#include "controls/app_button.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "pages/user/widgets/badge/badge_image.h"
#include "pages/user/widgets/badge/hover_widget.h"
#include "popups/popup_overlay.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace kivo {

namespace badge {

// The floating picker: every badge the member owns, and the equip or unequip button.
class PickerPanel : public QWidget {
public:
    explicit PickerPanel(BadgeSelector *selector) : m_selector(selector) {
        setObjectName(QStringLiteral("badgePicker"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(10);
        auto *header = new QHBoxLayout;
        auto *title = new QLabel(QStringLiteral("选择徽章"), this);
        title->setTextFormat(Qt::PlainText);
        title->setFont(pixelFont(title->font(), 14, true));
        header->addWidget(title, 1);
        AppButtonOptions action;
        action.height = 28;
        action.padding = {12, 0, 12, 0};
        action.fontSize = 12;
        action.onPressed = [this] { m_selector->applyPicked(); };
        m_action = new AppButton(action, this);
        m_action->setObjectName(QStringLiteral("badgePickerAction"));
        header->addWidget(m_action);
        column->addLayout(header);
        if (m_selector->allBadges().isEmpty()) {
            column->addWidget(new QLabel(QStringLiteral("暂无徽章数据"), this));
        } else {
            auto *grid = new QGridLayout;
            grid->setSpacing(8);
            constexpr int kColumns = 4;
            for (int i = 0; i < m_selector->allBadges().size(); ++i) {
                const UserBadge &badge = m_selector->allBadges().at(i);
                auto *tile = new HoverWidget([this, badge](bool hovered) { return tileView(badge, hovered); }, this);
                tile->setObjectName(QStringLiteral("badgePickerTile"));
                tile->setProperty("badgeId", badge.id);
                const QString id = badge.id;
                tile->setAccessibleName(badge.title);
                tapOn(tile, [this, id] { m_selector->togglePicked(id); });
                grid->addWidget(tile, i / kColumns, i % kColumns);
                m_tiles.append(tile);
            }
            column->addLayout(grid);
            ArrowKeyGroup::grid(this, [this] { return QList<QWidget *>(m_tiles.cbegin(), m_tiles.cend()); });
        }
        setFixedWidth(BadgeSelector::kPickerWidth);
        refresh();
    }

    void refresh() {
        const bool unequip = m_selector->pickedAreAllEquipped();
        AppButtonOptions options = m_action->options();
        options.text = unequip ? QStringLiteral("取消装备") : QStringLiteral("装备徽章");
        options.backgroundColor = unequip ? ThemeHelper::errorColor() : ThemeHelper::primaryColor();
        options.disabled = m_selector->pickedIds().isEmpty();
        m_action->setOptions(options);
        for (HoverWidget *tile : m_tiles) {
            // The popup opens on a badge picked already.
            tile->setProperty(PopupOverlay::kSelectedItem,
                              m_selector->pickedIds().contains(tile->property("badgeId").toString()));
            tile->refresh();
        }
    }

private:
    QWidget *tileView(const UserBadge &badge, bool hovered);

    BadgeSelector *m_selector;
    AppButton *m_action = nullptr;
    QList<HoverWidget *> m_tiles;
};

namespace {

// A picker tile: the picture over the title, outlined when picked, with the worn tag and the check.
class PickerTileView : public QWidget {
public:
    PickerTileView(const UserBadge &badge, bool picked, bool equipped, bool hovered, ImageLoader *images)
        : m_picked(picked), m_equipped(equipped), m_hovered(hovered) {
        setFixedSize(64, 76);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(6, 8, 6, 4);
        column->setSpacing(2);
        column->addWidget(new BadgeImage(badge.link, 40, images, this), 0, Qt::AlignHCenter);
        auto *title = new QLabel(this);
        title->setFont(pixelFont(title->font(), 11, false));
        title->setAlignment(Qt::AlignCenter);
        title->setText(ShownText::elided(title->fontMetrics(), badge.title, Qt::ElideRight, 52));
        column->addWidget(title);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor outline = Qt::transparent;
        if (m_picked)
            outline = ThemeHelper::primaryColor();
        else if (m_hovered)
            outline = ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.4);
        p.setPen(QPen(outline, 2));
        p.setBrush(ThemeHelper::backgroundColor());
        p.drawRoundedRect(box, 6, 6);
        if (m_equipped) {
            QFont font = pixelFont(p.font(), 9, false);
            p.setFont(font);
            const QString tag = QStringLiteral("已装备");
            const QRectF tagRect(width() - 32, 2, 30, 14);
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::primaryColor());
            p.drawRoundedRect(tagRect, 4, 4);
            p.setPen(ThemeHelper::onAccentColor());
            p.drawText(tagRect, Qt::AlignCenter, tag);
        }
        if (m_picked)
            IconFont::paint(p, QRectF(3, 3, 14, 14), QStringLiteral("check_circle"), ThemeHelper::primaryColor());
    }

private:
    bool m_picked;
    bool m_equipped;
    bool m_hovered;
};

// A row tile: the add tile's plus or a worn badge's picture, with its hover look.
class RowTileView : public QWidget {
public:
    RowTileView(const std::optional<UserBadge> &badge, bool hovered, ImageLoader *images)
        : m_add(!badge), m_hovered(hovered) {
        setFixedSize(BadgeSelector::kTileSize, BadgeSelector::kTileSize);
        if (badge) {
            auto *layout = new QVBoxLayout(this);
            layout->setContentsMargins(6, 6, 6, 6);
            layout->addWidget(new BadgeImage(badge->link, BadgeSelector::kTileSize - 12, images, this));
        }
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QColor edge = m_hovered ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor();
        p.setPen(QPen(edge, 1.5, m_add ? Qt::DashLine : Qt::SolidLine));
        p.setBrush(ThemeHelper::cardColor());
        p.drawRoundedRect(box, 8, 8);
        if (m_add)
            IconFont::paint(p, box.adjusted(16, 16, -16, -16), QStringLiteral("add"), edge);
    }

private:
    bool m_add;
    bool m_hovered;
};

// The edit mark over a hovered worn badge, painted above the picture.
class EditMark : public QWidget {
public:
    explicit EditMark(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::shadeColor(0.45));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        IconFont::paint(p, QRectF(rect()).adjusted(18, 18, -18, -18), QStringLiteral("edit"),
                        ThemeHelper::onAccentColor());
    }
};

} // namespace

QWidget *PickerPanel::tileView(const UserBadge &badge, bool hovered) {
    return new PickerTileView(badge, m_selector->pickedIds().contains(badge.id),
                              m_selector->equippedIds().contains(badge.id), hovered, m_selector->images());
}

} // namespace badge

BadgeSelector::BadgeSelector(QList<UserBadge> allBadges, QStringList equippedBadgeIds,
                             std::function<void(QStringList)> onChanged, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_all(std::move(allBadges)), m_equipped(std::move(equippedBadgeIds)),
      m_onChanged(std::move(onChanged)), m_images(images) {
    setObjectName(QStringLiteral("BadgeSelector"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(10);
    m_row->addStretch();
    rebuildTiles();
}

void BadgeSelector::setBadges(QList<UserBadge> allBadges, QStringList equippedBadgeIds) {
    const bool badgesChanged = allBadges != m_all;
    m_all = std::move(allBadges);
    m_equipped = std::move(equippedBadgeIds);
    rebuildTiles();
    // The open picker lists the owned badges; a new list needs a new picker.
    if (badgesChanged && m_panel)
        for (PopupOverlay *tile : m_tiles)
            tile->controller()->hideOverlay();
    refreshPanel();
}

bool BadgeSelector::pickedAreAllEquipped() const {
    return std::all_of(m_picked.cbegin(), m_picked.cend(),
                       [this](const QString &id) { return m_equipped.contains(id); });
}

QStringList BadgeSelector::equippedAfter(const QStringList &equipped, const QStringList &picked) {
    QStringList result = equipped;
    const bool allEquipped =
        std::all_of(picked.cbegin(), picked.cend(), [&equipped](const QString &id) { return equipped.contains(id); });
    if (allEquipped) {
        for (const QString &id : picked)
            result.removeAll(id);
        return result;
    }
    for (const QString &id : picked)
        if (!result.contains(id))
            result.append(id);
    return result;
}

void BadgeSelector::togglePicked(const QString &id) {
    if (m_picked.contains(id))
        m_picked.removeAll(id);
    else
        m_picked.append(id);
    refreshPanel();
}

void BadgeSelector::applyPicked() {
    if (m_picked.isEmpty())
        return;
    const QStringList next = equippedAfter(m_equipped, m_picked);
    if (m_onChanged)
        m_onChanged(next);
}

void BadgeSelector::refreshPanel() {
    if (m_panel)
        static_cast<badge::PickerPanel *>(m_panel.data())->refresh();
}

void BadgeSelector::rebuildTiles() {
    QStringList wanted;
    for (const UserBadge &badge : m_all)
        if (m_equipped.contains(badge.id))
            wanted.append(badge.id);
    const bool add = wanted.isEmpty();
    if (add)
        wanted.append(QString()); // the add tile
    if (wanted == m_tileIds && add == m_addTile)
        return;
    // Tiles of badges still worn stay, so a picker they opened stays open.
    QList<PopupOverlay *> tiles;
    for (const QString &id : wanted) {
        const auto index = m_tileIds.indexOf(id);
        if (index >= 0) {
            tiles.append(m_tiles.at(index));
            continue;
        }
        std::optional<UserBadge> badge;
        for (const UserBadge &b : m_all)
            if (!id.isEmpty() && b.id == id)
                badge = b;
        tiles.append(makeTile(badge));
    }
    for (PopupOverlay *old : m_tiles)
        if (!tiles.contains(old))
            old->deleteLater();
    for (PopupOverlay *tile : tiles)
        m_row->removeWidget(tile);
    for (int i = 0; i < tiles.size(); ++i)
        m_row->insertWidget(i, tiles.at(i));
    m_tiles = tiles;
    m_tileIds = wanted;
    m_addTile = add;
}

PopupOverlay *BadgeSelector::makeTile(const std::optional<UserBadge> &badge) {
    auto *view = new badge::HoverWidget([badge, images = m_images](bool hovered) -> QWidget * {
        auto *tile = new badge::RowTileView(badge, hovered, images);
        if (badge && hovered)
            (new badge::EditMark(tile))->setGeometry(tile->rect());
        return tile;
    });
    view->setObjectName(badge ? QStringLiteral("badgeTile") : QStringLiteral("badgeAddTile"));
    PopupOverlayOptions options;
    // Below the tile, 6 px from it: `top` puts the card's top edge on the anchor's bottom edge.
    options.direction = PopupDirection::top;
    options.offset = QPoint(0, 6 - PopupOverlay::directionOffset(PopupDirection::top).y());
    options.tapOutsideToClose = true;
    const QString pickedOnOpen = badge ? badge->id : QString();
    options.contentBuilder = [this, pickedOnOpen](std::function<void()>) -> QWidget * {
        m_picked.clear();
        if (!pickedOnOpen.isEmpty())
            m_picked.append(pickedOnOpen);
        auto *panel = new badge::PickerPanel(this);
        m_panel = panel;
        return panel;
    };
    auto *tile = new PopupOverlay(view, nullptr, options, this);
    tile->setObjectName(view->objectName());
    return tile;
}

} // namespace kivo
