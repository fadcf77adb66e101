#pragma once

#include "frame/frame_services.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QStackedLayout;

namespace kivo {

class OverlayDialog;
class UnsavedEditsGuard;

// The member's settings window over the main window: a menu of entries on the left and the page of
// the selected entry on the right. Only the selected page exists, so each entry loads afresh when it
// is chosen again after another one.
class SettingsOverlay : public QWidget {
    Q_OBJECT
public:
    // `onClose` closes at once (the sign-out, the session's end); the close button, a click outside and another
    // entry ask `guard` first when the page holds unsaved edits.
    SettingsOverlay(const FrameServices &services, std::function<void()> onClose, UnsavedEditsGuard *guard,
                    QWidget *parent = nullptr);

    // The menu in its order; the last entry signs out instead of showing a page.
    static const QStringList &entries();
    static const QString &signOutEntry();

    // The panel's rectangle for the overlay's current size.
    QRect panelRect() const;
    QString selectedEntry() const { return m_selected; }
    QWidget *currentPage() const { return m_page; }
    QAbstractButton *entryButton(const QString &entry) const;
    // Another entry replaces the page; the selected one leaves it as it is; the sign-out entry asks first.
    void choose(const QString &entry);
    // The close button and a click outside the panel.
    void requestClose();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showEntry(const QString &entry);
    QWidget *createPage(const QString &entry);
    void confirmSignOut();
    void updateMenu();

    FrameServices m_services;
    std::function<void()> m_onClose;
    UnsavedEditsGuard *m_guard;
    QWidget *m_panel = nullptr;
    QStackedLayout *m_pageArea = nullptr;
    QWidget *m_page = nullptr;
    QList<QAbstractButton *> m_entryButtons;
    QString m_selected;
};

// Opens the settings overlay on "个人设置" with a fade and scale (150 ms in, 75 ms out) and returns at once.
OverlayDialog *showSettingsOverlay(QWidget *context, const FrameServices &services);

} // namespace kivo
