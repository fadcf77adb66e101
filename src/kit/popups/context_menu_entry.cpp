#include "popups/context_menu_entry.h"

#include "popups/custom_context_menu.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr int kContextMenuEntryHeight = 36;
constexpr int kIcon = 18;
constexpr int kContextMenuEntryInset = 6;
} // namespace

ContextMenuEntry::ContextMenuEntry(const QString &icon, const QString &text, std::function<void()> action,
                                   CustomContextMenu *menu, bool destructive)
    : TapArea([this] { run(); }, menu ? menu->panel() : nullptr), m_icon(icon), m_text(text),
      m_action(std::move(action)), m_menu(menu), m_destructive(destructive) {
    setAccessibleName(text);
}

QSize ContextMenuEntry::sizeHint() const { return QSize(160, kContextMenuEntryHeight); }

void ContextMenuEntry::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (isHovered())
        StylePainter::fillRoundedRect(p, rect().adjusted(kContextMenuEntryInset, 0, -kContextMenuEntryInset, 0), 4,
                                      ThemeHelper::hoverColor());
    const QColor color = m_destructive ? ThemeHelper::errorColor() : ThemeHelper::textColor();
    int x = kContextMenuEntryInset + 10;
    if (!m_icon.isEmpty()) {
        IconFont::paint(p, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), m_icon, color);
        x += kIcon + 10;
    }
    QFont f = font();
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(color);
    const QRect textRect(x, 0, width() - x - kContextMenuEntryInset - 10, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(QFontMetrics(f), m_text, Qt::ElideRight, textRect.width()));
}

void ContextMenuEntry::run() {
    auto action = m_action;
    if (m_menu)
        m_menu->close();
    if (action)
        action();
}

} // namespace kivo
