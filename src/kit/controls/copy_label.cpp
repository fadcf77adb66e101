#include "controls/copy_label.h"

#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>

namespace kivo {

CopyLabel::CopyLabel(const QString &text, QString copiedToast, Toaster &toasts, QWidget *parent)
    : QLabel(text, parent), m_copiedToast(std::move(copiedToast)), m_toasts(toasts) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    new CustomTooltip(QStringLiteral("点击复制"), this, false, QPoint(0, 12));
}

void CopyLabel::copy() {
    QGuiApplication::clipboard()->setText(text());
    m_toasts.showSuccess(m_copiedToast);
}

void CopyLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        copy();
}

} // namespace kivo
