#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

namespace kivo {

class ApiService;
class CommandShortcutPanel;
class PopupOverlay;
class PopupOverlayController;

// "快捷指令": opens the shortcut panel above itself (a fresh panel, and a fresh load, at every opening); a click
// on it toggles the popup and a click outside closes it. A choice closes the popup, then reports the command.
class CommandShortcutButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 688;

    CommandShortcutButton(ApiService &api, const QString &serverId, PopupOverlayController *controller, int panelHeight,
                          QPoint offset, std::function<void(const QString &)> onSelected, QWidget *parent = nullptr);

    PopupOverlay *popup() const { return m_popup; }
    QWidget *box() const { return m_box; }
    // The open panel, or null.
    CommandShortcutPanel *panel() const;

private:
    PopupOverlay *m_popup;
    QWidget *m_box;
};

} // namespace kivo
