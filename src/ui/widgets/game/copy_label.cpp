#include "widgets/game/copy_label.h"

#include "services/toasts.h"
#include "widgets/custom_tooltip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>

namespace kivo {

CopyLabel::CopyLabel(const QString &text, QString copiedToast, QWidget *parent)
    : QLabel(text, parent), m_copiedToast(std::move(copiedToast)) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    new CustomTooltip(QStringLiteral("点击复制"), this, false, QPoint(0, 12));
}

void CopyLabel::copy() {
    QGuiApplication::clipboard()->setText(text());
    Toasts::showSuccess(m_copiedToast);
}

void CopyLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        copy();
}

} // namespace kivo
