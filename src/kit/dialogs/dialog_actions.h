#pragma once

#include <QString>
#include <functional>

class QHBoxLayout;
class QWidget;

namespace kivo {

class AppButton;
class TextButton;

// The shared action look of the kit's dialogs: a text button "取消", then a filled confirm button in
// the primary colour that shows a small spinner while its action runs.
class DialogActions {
public:
    // The width of a kit dialog's body text and fields.
    static int bodyWidth();

    // `busyText` empty: only the spinner shows while busy.
    static AppButton *confirmButton(const QString &text, const QString &busyText, std::function<void()> onPressed,
                                    QWidget *parent);
    // The right-aligned row; `cancel` may be null.
    static QHBoxLayout *row(TextButton *cancel, AppButton *confirm);
};

} // namespace kivo
