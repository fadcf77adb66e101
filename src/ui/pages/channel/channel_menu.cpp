#include "pages/channel/channel_menu.h"

#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

namespace {

// "无权限": a row that does nothing, in the disabled colour.
class NoPermissionRow : public QWidget {
public:
    explicit NoPermissionRow(QWidget *parent) : QWidget(parent) {
        setFixedHeight(CustomContextMenu::kAssumedEntryHeight + 12);
        setAccessibleName(QStringLiteral("无权限"));
        setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QColor color = ThemeHelper::disabledColor();
        IconFont::paint(painter, QRectF(16, (height() - 18) / 2.0, 18, 18), QStringLiteral("block"), color);
        QFont f = font();
        f.setPixelSize(14);
        painter.setFont(f);
        painter.setPen(color);
        painter.drawText(QRect(44, 0, width() - 54, height()), Qt::AlignLeft | Qt::AlignVCenter, accessibleName());
    }
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(QRect(8, 4, width() - 16, 1), ThemeHelper::dividerColor());
    }
};

} // namespace

QList<QWidget *> buildChannelMenu(CustomContextMenu *menu, const QList<ChannelMenuEntry> &entries) {
    QWidget *parent = menu ? menu->panel() : nullptr;
    QList<QWidget *> rows;
    if (entries.isEmpty()) {
        rows.append(new NoPermissionRow(parent));
        return rows;
    }
    for (const ChannelMenuEntry &entry : entries) {
        if (entry.dividerBefore)
            rows.append(new Divider(parent));
        rows.append(new ContextMenuEntry(entry.icon, entry.text, entry.action, menu, entry.destructive));
    }
    return rows;
}

} // namespace kivo
