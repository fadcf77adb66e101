#include "controls/copy_label.h"

#include "controls/tap_area.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kivo {

CopyLabel::CopyLabel(const QString &text, QString copiedToast, Toaster &toasts, QWidget *parent)
    : QLabel(text, parent), m_copiedToast(std::move(copiedToast)), m_toasts(toasts) {
    setTextFormat(Qt::PlainText);
    tapOn(this, [this] { copy(); });
    new CustomTooltip(QStringLiteral("点击复制"), this, false, QPoint(0, 12));
}

void CopyLabel::copy() {
    QGuiApplication::clipboard()->setText(text());
    m_toasts.showSuccess(m_copiedToast);
}

} // namespace kivo
