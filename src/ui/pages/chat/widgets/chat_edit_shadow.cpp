#include "pages/chat/widgets/chat_edit_shadow.h"

#include "style/style_painter.h"
#include "theme/tokens/shadow_styles.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace kivo {

ChatEditShadow::ChatEditShadow(QWidget *editor) : QWidget(editor->parentWidget()), m_editor(editor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    editor->installEventFilter(this);
    hide();
}

int ChatEditShadow::reach() {
    const ShadowStyle &shadow = tokens::shadow().raised;
    return qCeil(shadow.blur - shadow.offsetY);
}

void ChatEditShadow::setWanted(bool wanted) {
    m_wanted = wanted;
    place();
}

void ChatEditShadow::place() {
    if (!m_editor || !parentWidget() || parentWidget() != m_editor->parentWidget() || !m_wanted ||
        !m_editor->isVisible() || reach() <= 0) {
        hide();
        return;
    }
    const QRect box = m_editor->geometry();
    setGeometry(box.left(), box.top() - reach(), box.width(), reach());
    raise();
    show();
    update();
}

bool ChatEditShadow::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_editor)
        return false;
    switch (event->type()) {
    case QEvent::ParentChange:
        setParent(m_editor->parentWidget());
        place();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    default:
        break;
    }
    return false;
}

void ChatEditShadow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The editor's box seen from here: its top edge is this strip's bottom edge. Widened so the
    // shadow's rounded ends fall outside the strip.
    const QRectF editor(-reach(), height(), width() + 2 * reach(), m_editor ? m_editor->height() : 0);
    p.setClipRect(rect());
    StylePainter::drawShadow(p, editor, 0, tokens::shadow().raised);
}

} // namespace kivo
