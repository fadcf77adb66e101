#include "controls/selectable_label.h"

#include "overlay/overlay_host.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPointer>

namespace kivo {

SelectableLabel::SelectableLabel(const QString &text, QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QString SelectableLabel::copiedText() const { return hasSelectedText() ? selectedText() : text(); }

void SelectableLabel::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
    OverlayHost *host = overlayHostFor(this);
    if (!host)
        return;
    QPointer<SelectableLabel> self(this);
    // Taken now: the right press may move the selection before an entry runs.
    const QString copied = copiedText();
    const ContextMenuBuilder builder = [self, copied](CustomContextMenu *menu) {
        return QList<QWidget *>{new ContextMenuEntry(
                                    QStringLiteral("content_copy"), QStringLiteral("复制"),
                                    [copied] { QGuiApplication::clipboard()->setText(copied); }, menu),
                                new ContextMenuEntry(
                                    QStringLiteral("select_all"), QStringLiteral("全选"),
                                    [self] {
                                        if (self)
                                            self->setSelection(0, int(self->text().size()));
                                    },
                                    menu)};
    };
    auto *menu = new CustomContextMenu(this, builder, host->mapFromGlobal(event->globalPos()));
    menu->open();
}

} // namespace kivo
