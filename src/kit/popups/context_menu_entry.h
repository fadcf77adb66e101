#pragma once

#include "controls/tap_area.h"

#include <QString>
#include <functional>

namespace kivo {

class CustomContextMenu;

// A menu line with an optional icon: it closes its menu, then runs its action. Destructive entries
// ("删除好友") read in the error colour.
class ContextMenuEntry : public TapArea {
    Q_OBJECT
public:
    ContextMenuEntry(const QString &icon, const QString &text, std::function<void()> action, CustomContextMenu *menu,
                     bool destructive = false);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void run();

    QString m_icon;
    QString m_text;
    std::function<void()> m_action;
    CustomContextMenu *m_menu;
    bool m_destructive;
};

} // namespace kivo
