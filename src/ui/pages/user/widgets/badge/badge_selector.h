#pragma once

#include "models/user/user_badge.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace kivo {

class ImageLoader;
class PopupOverlay;

// The row of equipped badges (or an add tile when none is worn) whose tiles open the picker. It
// changes nothing itself: the owner gets the new equipped ids through `onChanged` and passes them
// back with setBadges().
class BadgeSelector : public QWidget {
    Q_OBJECT
public:
    BadgeSelector(QList<UserBadge> allBadges, QStringList equippedBadgeIds, std::function<void(QStringList)> onChanged,
                  ImageLoader *images, QWidget *parent = nullptr);

    static constexpr int kTileSize = 56;
    static constexpr int kPickerWidth = 300;

    void setBadges(QList<UserBadge> allBadges, QStringList equippedBadgeIds);

    const QList<UserBadge> &allBadges() const { return m_all; }
    const QStringList &equippedIds() const { return m_equipped; }
    const QStringList &pickedIds() const { return m_picked; }
    // The tiles of the row: the add tile alone, or one per equipped badge in the order of allBadges.
    QList<PopupOverlay *> tiles() const { return m_tiles; }
    bool hasAddTile() const { return m_addTile; }
    ImageLoader *images() const { return m_images; }

    // The picker's button: "取消装备" when every picked badge is worn (or none is picked), else "装备徽章".
    bool pickedAreAllEquipped() const;
    void togglePicked(const QString &id);
    // What the picker's button does: the new equipped list goes to the owner.
    void applyPicked();
    // The open picker, else null.
    QWidget *picker() const { return m_panel; }

    // The list after pressing the button, from `equipped` and `picked`.
    static QStringList equippedAfter(const QStringList &equipped, const QStringList &picked);

private:
    void rebuildTiles();
    PopupOverlay *makeTile(const std::optional<UserBadge> &badge);
    void refreshPanel();

    QList<UserBadge> m_all;
    QStringList m_equipped;
    std::function<void(QStringList)> m_onChanged;
    ImageLoader *m_images;
    QStringList m_picked;
    QHBoxLayout *m_row = nullptr;
    QList<PopupOverlay *> m_tiles;
    QStringList m_tileIds;
    bool m_addTile = false;
    QPointer<QWidget> m_panel; // a badge::PickerPanel
};

} // namespace kivo
