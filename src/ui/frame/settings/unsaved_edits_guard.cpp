#include "frame/settings/unsaved_edits_guard.h"

#include "controls/save_bar.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "theme/tokens/status_colors.h"

#include <QWidget>
#include <algorithm>

namespace kivo {

UnsavedEditsGuard::UnsavedEditsGuard(OverlayDialog *overlay) : QObject(overlay), m_overlay(overlay) {
    // A click on the overlay's bare parts (a menu entry, the cross, beside the panel) must not take the focus out
    // of the field being typed in: the question hands it back where it was, so "取消" leaves the member typing on.
    m_overlay->setFocusPolicy(Qt::TabFocus);
}

bool UnsavedEditsGuard::hasUnsavedEdits(const QWidget *page) {
    if (!page)
        return false;
    const auto bars = page->findChildren<SaveBar *>();
    return std::any_of(bars.cbegin(), bars.cend(), [](const SaveBar *bar) { return bar->isBarVisible(); });
}

bool UnsavedEditsGuard::mayDismiss(const QWidget *page) {
    if (m_discarding || !hasUnsavedEdits(page))
        return true;
    afterDiscarding(page, [this] {
        m_discarding = true;
        m_overlay->dismiss();
    });
    return false;
}

void UnsavedEditsGuard::afterDiscarding(const QWidget *page, std::function<void()> then) {
    if (!hasUnsavedEdits(page)) {
        then();
        return;
    }
    if (m_question)
        return; // already asking
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning_amber");
    options.iconColor = tokens::status().warning;
    m_question =
        showConfirmDialog(m_overlay, QStringLiteral("提示"), QStringLiteral("注意！你尚未保存更改！"), options);
    // The question goes with the overlay, whatever closes it.
    m_question->closeWith(m_overlay);
    QPointer<OverlayDialog> overlay(m_overlay);
    connect(m_question, &OverlayDialog::finished, this, [overlay, then = std::move(then)](const QVariant &result) {
        if (overlay && !overlay->isClosing() && result.toBool())
            then();
    });
}

} // namespace kivo
