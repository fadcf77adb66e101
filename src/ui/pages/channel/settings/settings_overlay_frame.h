#pragma once

#include "dialogs/overlay_dialog.h"
#include "pages/channel/settings/settings_menu.h"

#include <QHash>
#include <QPointer>
#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace kivo {

class ChannelProvider;
class ConfirmDialog;
class UnsavedEditsGuard;

// The frame shared by the settings overlays of a server, a group and a channel: the dimmed window,
// the centred panel with its title and close button, the menu column and the selected entry's page.
// The menu follows the member's powers in the open server while the overlay is open.
class SettingsOverlayFrame : public OverlayDialog {
    Q_OBJECT
public:
    // The page of a menu entry, made afresh whenever the entry is selected; null for none.
    using PageFactory = std::function<QWidget *(const QString &title, QWidget *parent)>;

    static constexpr int kHeaderHeight = 50;

    const QString &selectedTitle() const { return m_selected; }
    QWidget *currentPage() const { return m_page; }
    QLabel *titleLabel() const { return m_title; }
    QToolButton *closeButton() const { return m_closeButton; }
    // The menu entry rows by title, and the titles the member sees now in menu order.
    QWidget *menuEntry(const QString &title) const { return m_entries.value(title); }
    QStringList visibleEntryTitles() const;
    // The rectangle of the panel inside the overlay.
    QRect panelRect() const;

    // A click on an entry: a deletion entry runs its deletion, the selected one does nothing, any other becomes
    // the shown page, after asking when the shown page holds unsaved edits.
    void activate(const QString &title);
    // The close button: closes the overlay, after asking when the shown page holds unsaved edits.
    void requestClose();
    // The shown page's save bar is up.
    bool hasUnsavedEdits() const;
    // The question about unsaved edits while it is open.
    ConfirmDialog *discardQuestion() const;

protected:
    SettingsOverlayFrame(QWidget *context, const QString &title, QList<SettingsMenuGroup> menu,
                         ChannelProvider &channels, SettingsViewer viewer, PageFactory pages);

    // Run by the deletion entry of the menu.
    virtual void startDeletion() = 0;
    // The dialog's card is the whole window: the overlay draws its own dimming and panel.
    QRect panelGeometry(const QSize &) const override { return rect(); }
    bool mayDismiss() override;

private:
    void refreshMenu();
    void select(const QString &title);

    QList<SettingsMenuGroup> m_menu;
    ChannelProvider &m_channels;
    SettingsViewer m_viewer;
    PageFactory m_pages;
    QString m_selected;
    QPointer<QWidget> m_page;
    UnsavedEditsGuard *m_guard = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_closeButton = nullptr;
    QWidget *m_inner = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    QHash<QString, QWidget *> m_entries;
    QHash<QString, QWidget *> m_groupTitles;
    QList<QPair<QString, QWidget *>> m_dividers; // before the deletion entry of that title
};

} // namespace kivo
