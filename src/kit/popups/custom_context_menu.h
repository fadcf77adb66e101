#pragma once

#include "dialogs/overlay_dialog.h"

#include <QList>
#include <QPoint>
#include <functional>

#include <qcoro/qcorotask.h>

class QVariantAnimation;
class QVBoxLayout;

namespace kivo {

class CustomContextMenu;

// Builds the menu's entries; an entry closes the menu through close() before it does its work.
using ContextMenuBuilder = std::function<QList<QWidget *>(CustomContextMenu *menu)>;

// A menu card at a position in the window, kept inside it, over a transparent barrier that closes it.
class CustomContextMenu : public OverlayDialog {
    Q_OBJECT
public:
    CustomContextMenu(QWidget *context, const ContextMenuBuilder &builder, QPoint position, int width = 180,
                      int verticalPadding = 6);

    QPoint position() const { return m_position; }
    QList<QWidget *> entries() const { return m_entries; }

    static constexpr int kAssumedEntryHeight = 24;

    static constexpr int kMoveMs = 75;

protected:
    QRect panelGeometry(const QSize &hint) const override;
    // The first place is taken at once; later changes of place glide over kMoveMs.
    void placePanel(const QRect &geometry) override;

private:
    QVariantAnimation *m_move = nullptr;
    bool m_placed = false;
    QPoint m_position;
    int m_width;
    int m_verticalPadding;
    QList<QWidget *> m_entries;
};

// Opens a context menu at `position` (window coordinates, the right click's place). Completes with
// the value the menu was closed with. `onDismiss` runs first when a click outside or Escape closes it,
// not when an entry does.
QCoro::Task<QVariant> showCustomContextMenu(ContextMenuBuilder builder, QWidget *context, QPoint position,
                                            std::function<void()> onDismiss = {});

} // namespace kivo
