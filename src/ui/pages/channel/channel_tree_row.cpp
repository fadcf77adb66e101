#include "pages/channel/channel_tree_row.h"

#include "controls/key_press.h"
#include "pages/channel/channel_tree_row_action.h"
#include "style/app_style.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"
#include "views/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

ChannelTreeRow::ChannelTreeRow(const ChannelSon &son, QWidget *parent) : QWidget(parent), m_son(son) {
    setObjectName(QStringLiteral("channelRow_") + son.id);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(8);
    auto *icon = new IconGlyph(son.type == QLatin1String("voice") ? QStringLiteral("mic") : QStringLiteral("tag"), 18,
                               &ThemeHelper::iconColor, this);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_name = new QLabel(ShownText::revealBidiControls(son.name), this);
    m_name->setObjectName(QStringLiteral("channelName"));
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setPixelSize(14);
    bold.setWeight(QFont::DemiBold);
    m_name->setFont(bold);
    texts->addWidget(m_name);
    if (son.type == QLatin1String("text") && son.lastMessage && !son.lastMessage->isEmpty()) {
        m_last = new QLabel(this);
        m_last->setTextFormat(Qt::PlainText);
        m_last->setObjectName(QStringLiteral("lastMessage"));
        QFont small = m_last->font();
        small.setPixelSize(12);
        m_last->setFont(small);
        // As wide as the row leaves it (less while the action icons show), cut to fit.
        m_last->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_last->installEventFilter(this);
        AppStyle::setTextRole(m_last, AppStyle::TextRole::secondary);
        texts->addWidget(m_last);
    }
    row->addLayout(texts, 1);
    m_actions = new QWidget(this);
    m_actionRow = new QHBoxLayout(m_actions);
    m_actionRow->setContentsMargins(0, 0, 0, 0);
    m_actionRow->setSpacing(2);
    row->addWidget(m_actions);
    m_actions->hide();
    pressOnKeys(this, [this] {
        if (onTap)
            onTap();
    });
}

void ChannelTreeRow::addAction(ChannelTreeRowAction *action) {
    action->setParent(m_actions);
    m_actionRow->addWidget(action);
    // Shown while the row has the focus too, so Tab reaches them.
    action->installEventFilter(this);
}

void ChannelTreeRow::showActions(bool hovered) {
    const QWidget *focus = focusWidget();
    const bool focused = hasFocus() || (focus && m_actions->isAncestorOf(focus) && focus->hasFocus());
    m_actions->setVisible(m_actionRow->count() > 0 && (hovered || focused));
}

void ChannelTreeRow::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

void ChannelTreeRow::enterEvent(QEnterEvent *) {
    m_actions->setVisible(m_actionRow->count() > 0);
    update();
}

void ChannelTreeRow::leaveEvent(QEvent *) {
    showActions(false);
    update();
}

void ChannelTreeRow::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    showActions(underMouse());
}

void ChannelTreeRow::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    showActions(underMouse());
}

void ChannelTreeRow::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton && onSecondary) {
        // Taken here, so the group under the row never opens its menu for this click.
        event->accept();
        onSecondary(mapTo(window(), event->position().toPoint()));
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->ignore(); // the wrapper starts a drag from here
}

void ChannelTreeRow::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_pressed && rect().contains(event->position().toPoint()) && onTap)
        onTap();
    m_pressed = false;
}

void ChannelTreeRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(8, 1, -8, -1);
    if (m_selected)
        StylePainter::fillRoundedRect(painter, box, 6, ThemeHelper::selectedColor());
    else if (underMouse())
        StylePainter::fillRoundedRect(painter, box, 6, ThemeHelper::hoverColor());
}

bool ChannelTreeRow::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_last && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        showActions(underMouse());
    if (watched == m_last && event->type() == QEvent::Resize)
        m_last->setText(ShownText::elided(m_last->fontMetrics(), m_son.lastMessage.value_or(QString()), Qt::ElideRight,
                                          m_last->width()));
    return QWidget::eventFilter(watched, event);
}

void ChannelTreeRow::setName(const QString &name) {
    m_son.name = name;
    m_name->setText(ShownText::revealBidiControls(name));
}

} // namespace kivo
